/*
 * Builds the German HTML pages that guests see, each returned as a status with a complete
 * document. orderPage() renders the menu as a form, resultPage() turns the outcome of
 * OrderDesk::place() into a confirmation, a refilled form or a message, and errorPage() covers
 * requests that never became an order. They all end in document(), which adds the frame, the style
 * and, for the form, the script. Text is escaped where it is put into markup, since document()
 * takes the body as finished HTML. The functions keep no state between calls.
 */
#include "webserver/OrderPages.h"

#include "webserver/WebMenu.h"

namespace OrderPages {

namespace {

// Embedded in each page, so a page needs no second request for its style. It contains percent
// signs (100%), so it is appended as it is and not passed through arg(). The large bottom padding
// of main leaves room for the fixed bar, which would otherwise cover the last field.
const char* const kStyle = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;font:17px/1.35 system-ui,-apple-system,"Segoe UI",Roboto,Arial,sans-serif;
background:#8080ff;color:#111}
main{max-width:34rem;margin:0 auto;padding:.75rem .75rem 6.5rem}
h1{font-size:1.45rem;margin:.25rem 0 .5rem;color:#fff}
h2{font-size:1.15rem;margin:1.1rem 0 .4rem;color:#fff}
p{margin:.4rem 0}
.intro{color:#fff}
.notice{background:#ffeb99;border-radius:.6rem;padding:.7rem .8rem;font-weight:600}
ul{list-style:none;margin:0;padding:0}
li.art{display:flex;align-items:center;gap:.5rem;border-radius:.7rem;padding:.45rem .45rem .45rem .8rem;
margin:.45rem 0;min-height:3.6rem;box-shadow:0 1px 2px rgba(0,0,0,.25)}
li.art label{flex:1;min-width:0;display:flex;flex-direction:column}
li.art b{font-size:1.05rem;overflow-wrap:anywhere}
.q{display:flex;align-items:center;background:rgba(255,255,255,.85);border-radius:.6rem}
.q button{width:2.9rem;height:2.9rem;border:0;background:none;font-size:1.6rem;font-weight:700;color:#111;
touch-action:manipulation}
.q input{width:2.6rem;height:2.9rem;border:0;background:none;text-align:center;font-size:1.15rem;
font-weight:700;color:#111;-moz-appearance:textfield}
.q input::-webkit-outer-spin-button,.q input::-webkit-inner-spin-button{-webkit-appearance:none;margin:0}
.place{display:block;margin:1.1rem 0 .35rem;color:#fff;font-weight:700}
#platz{width:100%;font-size:1.15rem;padding:.7rem .8rem;border:0;border-radius:.6rem}
.bar{position:fixed;left:0;right:0;bottom:0;background:#fff;box-shadow:0 -2px 8px rgba(0,0,0,.25);
padding:.6rem .75rem calc(.6rem + env(safe-area-inset-bottom))}
.bar div{max-width:34rem;margin:0 auto;display:flex;align-items:center;gap:.75rem}
.sum{flex:1;font-size:1.25rem;font-weight:700;color:#c00}
.go,.btn{display:inline-block;border:0;border-radius:.7rem;background:#0a7d2c;color:#fff;font-size:1.2rem;
font-weight:700;padding:.85rem 1.4rem;text-decoration:none;text-align:center}
.go:disabled{background:#777}
.card{background:#fff;border-radius:.8rem;padding:1rem;margin:.75rem 0}
.nr{font-size:1.5rem;font-weight:700}
.lines li{padding:.2rem 0;border-bottom:1px solid #ddd;white-space:pre-wrap}
.total{font-weight:700;font-size:1.15rem}
)css";

// Runs the plus and minus buttons and the live sum. Prices in data-p are hundredths of a cent: two
// articles of 35000 make 70000, divided by 100 that is 700 cents, shown as 7,00 €. The sum is
// display only; data-p is an attribute and is not sent with the form. The submit button is
// disabled in a timeout, after the submission has begun, to stop a second tap, and pageshow
// enables it again when the guest comes back to the page.
const char* const kScript = R"js(
(function(){var f=document.getElementById('f'),s=document.getElementById('sum'),g=f.querySelector('.go');
function money(c){var m=c<0?'-':'';c=Math.abs(c);var e=Math.floor(c/100),r=c%100;
return m+String(e).replace(/\B(?=(\d{3})+(?!\d))/g,'.')+','+(r<10?'0':'')+r+' \u20ac';}
function update(){var t=0;f.querySelectorAll('input[data-p]').forEach(function(i){
var n=parseInt(i.value,10);if(n>0&&n<100)t+=n*Number(i.getAttribute('data-p'));});
s.textContent=money(Math.round(t/100));}
f.addEventListener('click',function(e){var b=e.target.closest('button[data-d]');if(!b)return;
var i=b.parentNode.querySelector('input');var n=(parseInt(i.value,10)||0)+Number(b.getAttribute('data-d'));
i.value=Math.max(0,Math.min(99,n));update();});
f.addEventListener('input',update);
f.addEventListener('submit',function(){setTimeout(function(){g.disabled=true;},0);});
window.addEventListener('pageshow',function(){g.disabled=false;update();});
update();})();
)js";

// The title is plain text and is escaped here; the body is inserted unchanged, so callers must
// have escaped what they put into it. The script follows the body because it looks up the form,
// the sum and the button as soon as it runs, so it may be requested only for a page that has all
// three.
QByteArray document(const QString& title, const QString& body, bool withScript = false)
{
    QString html;
    // Only a hint that saves reallocations; a longer page still grows as needed.
    html.reserve(body.size() + 4096);
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                           "<title>");
    html += escaped(title);
    html += QStringLiteral("</title><style>");
    html += QLatin1String(kStyle);
    html += QStringLiteral("</style></head><body><main>");
    html += body;
    html += QStringLiteral("</main>");
    if (withScript)
        html += QStringLiteral("<script>") + QLatin1String(kScript) + QStringLiteral("</script>");
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

QString money(std::int64_t units)
{
    return escaped(OrderTicket::money(units));
}

// One list row with buttons around a number field. The field's name comes from quantityField(),
// for instance a7 for slot 7, and slotOfField() turns it back into the slot when the form is
// posted.
QString articleItem(const WebArticle& article, int quantity)
{
    const QString id = OrderForm::quantityField(article.slot);
    const QString name = escaped(article.name);
    // All values go in with a single arg() call, which replaces the markers in one pass. With
    // chained calls, an article name containing %5 would itself be taken for a marker. The last
    // two arguments are the raw price for the script (%6) and the quantity (%7).
    return QStringLiteral("<li class=\"art\" style=\"background:%1;color:%2\">"
                          "<label for=\"%3\"><b>%4</b><span>%5</span></label>"
                          "<span class=\"q\"><button type=\"button\" data-d=\"-1\" "
                          "aria-label=\"%4: eins weniger\">&minus;</button>"
                          "<input id=\"%3\" name=\"%3\" type=\"number\" inputmode=\"numeric\" "
                          "min=\"0\" max=\"99\" value=\"%7\" data-p=\"%6\">"
                          "<button type=\"button\" data-d=\"1\" aria-label=\"%4: eins mehr\">+"
                          "</button></span></li>")
        .arg(article.color, article.textColor, id, name, money(article.priceUnits),
             QString::number(article.priceUnits), QString::number(quantity));
}

// With a browser history the click goes back, where the browser may still hold the guest's
// choices, and returning false stops the link itself. Without history or scripting, the link opens
// a fresh order page.
QString backLink()
{
    return QStringLiteral("<p><a class=\"btn\" href=\"/\" onclick=\"if(history.length>1)"
                          "{history.back();return false}\">Zurück zur Bestellung</a></p>");
}

// Title and message are plain text and are escaped here. Pages that send the guest to the counter
// pass false for the button, since going back would not help there.
Page messagePage(int status, const QString& title, const QString& message, bool back = true)
{
    const QString body = QStringLiteral("<h1>%1</h1><div class=\"card\"><p>%2</p></div>%3")
                             .arg(escaped(title), escaped(message), back ? backLink() : QString());
    return {status, document(title, body)};
}

// The text for a refused form. The limits are filled in from the constants of OrderForm, so the
// wording follows when one is changed.
QString problemText(OrderProblem problem)
{
    switch (problem) {
    case OrderProblem::UnknownArticle:
        return QStringLiteral("Ein gewählter Artikel ist nicht mehr im Angebot. "
                              "Bitte die Seite neu laden und noch einmal wählen.");
    case OrderProblem::BadQuantity:
        return QStringLiteral("Bitte bei jedem Artikel eine ganze Zahl von 0 bis 99 eintragen.");
    case OrderProblem::TooManyOfOne:
        return QStringLiteral("Höchstens %1 Stück je Artikel. Für mehr bitte an der Theke "
                              "bestellen.")
            .arg(OrderForm::kMaxPerArticle);
    case OrderProblem::TooLarge:
        return QStringLiteral("Höchstens %1 Stück in einer Bestellung. So große Bestellungen "
                              "bitte direkt an der Theke aufgeben.")
            .arg(OrderForm::kMaxUnits);
    case OrderProblem::NothingChosen:
        return QStringLiteral("Bitte mindestens einen Artikel wählen.");
    case OrderProblem::PlaceMissing:
        return QStringLiteral("Bitte Tisch-Nummer oder Namen eintragen, damit die Bestellung "
                              "zu Ihnen findet.");
    case OrderProblem::PlaceTooLong:
        return QStringLiteral("Tisch-Nummer oder Name ist zu lang (höchstens %1 Zeichen).")
            .arg(OrderForm::kMaxPlaceLength);
    // Listed one by one instead of under a default label, so that a compiler which checks switches
    // over enums can point out a new problem without a text. MenuChanged and PageExpired do not
    // get here from resultPage(), which answers them with the refilled form.
    case OrderProblem::None:
    case OrderProblem::Malformed:
    case OrderProblem::MenuChanged:
    case OrderProblem::PageExpired:
        break;
    }
    return QStringLiteral("Die Bestellung konnte nicht gelesen werden. Bitte die Seite neu "
                          "laden und noch einmal senden.");
}

// Shared title of the 503 pages.
const QString kAtCounter = QStringLiteral("Bitte an der Theke bestellen");

// Built from the ticket alone. A page sent twice gets the stored result of its first request, so
// it shows the same number and the same sum again.
Page confirmation(const OrderTicket& ticket)
{
    QString lines;
    for (const OrderTicket::Item& item : ticket.items)
        lines += QStringLiteral("<li>") + escaped(ticket.itemLine(item)) + QStringLiteral("</li>");
    // The list of lines is finished HTML and is not escaped again. As in articleItem(), one arg()
    // call fills everything, so a percent sign in the guest's place or in an article name stays
    // plain text.
    const QString body =
        QStringLiteral("<h1>Danke, Ihre Bestellung ist da!</h1><div class=\"card\">"
                       "<p class=\"nr\">Bestellung Nr. %1</p><p>für <b>%2</b> – sie wird "
                       "jetzt an der Theke gedruckt.</p><ul class=\"lines\">%3</ul>"
                       "<p class=\"total\">Summe: %4</p></div>"
                       "<p><a class=\"btn\" href=\"/\">Neue Bestellung</a></p>")
            .arg(QString::number(ticket.number), escaped(ticket.place), lines,
                 money(ticket.totalUnits));
    return {200, document(QStringLiteral("Bestellung Nr. %1").arg(ticket.number), body)};
}

} // namespace

QString escaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // toHtmlEscaped() handles the angle brackets, the ampersand and the double quote but leaves
    // the apostrophe. It must be replaced afterwards: done first, the ampersand of &#39; would be
    // escaped in turn and the guest would read the code instead of the sign.
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

// The token must have been issued for this same menu: the form carries the token and the menu's
// fingerprint side by side, and place() checks one against the other. Notice, place and chosen
// refill a form that was turned down.
Page orderPage(const WebMenu& menu, const QString& token, const QString& notice,
               const QString& place, const QList<OrderLine>& chosen)
{
    if (menu.isEmpty())
        return messagePage(503, kAtCounter,
                           QStringLiteral("Zurzeit können hier keine Bestellungen angenommen "
                                          "werden. Bitte an der Theke bestellen."),
                           false);
    QString body;
    body.reserve(16384);
    body += QStringLiteral("<h1>Bestellen</h1><p class=\"intro\">Artikel wählen, Tisch oder "
                           "Namen eintragen, absenden: die Bestellung kommt an der Theke aus "
                           "dem Drucker.</p>");
    if (!notice.isEmpty())
        body += QStringLiteral("<p class=\"notice\">") + escaped(notice) + QStringLiteral("</p>");
    body += QStringLiteral("<form id=\"f\" method=\"post\" action=\"/bestellen\" "
                           "accept-charset=\"utf-8\" autocomplete=\"off\">");
    // Both values come back with the order. The fingerprint lets OrderForm::check() notice that
    // the menu has changed since, and the token lets place() recognise the same page sent twice.
    body += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"%3\" value=\"%4\">")
                .arg(OrderForm::kTokenField, escaped(token), OrderForm::kMenuField,
                     escaped(menu.fingerprint()));
    // Articles are grouped by menu page and keep the menu's order within each. A page without
    // articles is left out together with its heading.
    for (int page = 0; page < WebMenu::kPages; ++page) {
        QString items;
        for (const WebArticle& article : menu.articles)
            if (WebMenu::pageOf(article.slot) == page) {
                int quantity = 0;
                // Slots in chosen that the menu lacks are ignored, and an article not in it starts
                // at 0. If a slot occurs twice, the later line counts.
                for (const OrderLine& line : chosen)
                    if (line.slot == article.slot)
                        quantity = line.quantity;
                items += articleItem(article, quantity);
            }
        if (items.isEmpty())
            continue;
        // A page whose name is empty or blank still shows its articles, just without a heading.
        if (!menu.pageNames[page].trimmed().isEmpty())
            body +=
                QStringLiteral("<h2>") + escaped(menu.pageNames[page]) + QStringLiteral("</h2>");
        body += QStringLiteral("<ul>") + items + QStringLiteral("</ul>");
    }
    // The browser's maxlength and the server's limit both count UTF-16 units, and cleanText() does
    // not lengthen a text, so what fits into this field is not refused as too long. The server
    // checks again, as a request need not come from this form.
    body += QStringLiteral("<label class=\"place\" for=\"platz\">Tisch-Nummer oder Name</label>"
                           "<input id=\"platz\" name=\"%1\" maxlength=\"%2\" required "
                           "enterkeyhint=\"send\" value=\"%3\">")
                .arg(OrderForm::kPlaceField, QString::number(OrderForm::kMaxPlaceLength),
                     escaped(place));
    // The zero sum stands until the script runs its first update, which also counts quantities
    // filled in from an earlier attempt.
    body += QStringLiteral("<div class=\"bar\"><div><span class=\"sum\" id=\"sum\">0,00 €</span>"
                           "<button class=\"go\" type=\"submit\">Bestellen</button></div></div>"
                           "</form>");
    return {200, document(QStringLiteral("Bestellen"), body, true)};
}

// The menu and token are needed only where the guest gets a form again; pass a token freshly
// issued for that menu, or the next attempt fails its check as well.
Page resultPage(const OrderDesk::Result& result, const WebMenu& menu, const QString& token)
{
    using Kind = OrderDesk::Result::Kind;
    switch (result.kind) {
    case Kind::Accepted:
        return confirmation(result.ticket);
    case Kind::Refused:
        // These two are not the guest's mistake, so the choices return in a new form that can be
        // sent at once. Other problems get a message with a way back.
        if (result.problem == OrderProblem::MenuChanged ||
            result.problem == OrderProblem::PageExpired) {
            const QString notice =
                result.problem == OrderProblem::MenuChanged
                    ? QStringLiteral("Das Angebot hat sich eben geändert. Bitte die Auswahl "
                                     "prüfen und noch einmal senden.")
                    : QStringLiteral("Diese Bestellseite war zu lange offen. Bitte die Auswahl "
                                     "prüfen und noch einmal senden.");
            Page page = orderPage(menu, token, notice, result.place, result.chosen);
            // orderPage() reports 200 for a form it can show, but here the post was not accepted,
            // so the answer becomes 409 (Conflict).
            page.status = 409;
            return page;
        }
        return messagePage(400, QStringLiteral("Bitte prüfen"), problemText(result.problem));
    case Kind::RateLimited:
        return messagePage(429, QStringLiteral("Einen Moment bitte"),
                           QStringLiteral("Von diesem Gerät kamen gerade schon mehrere "
                                          "Bestellungen. Bitte kurz warten oder an der Theke "
                                          "bestellen."));
    case Kind::TooManyWaiting:
        return messagePage(503, kAtCounter,
                           QStringLiteral("Gerade warten sehr viele Bestellungen auf den Druck. "
                                          "Bitte an der Theke bestellen."),
                           false);
    case Kind::NoMenu:
        // An empty menu makes orderPage() return its 503 message, so the token goes unused and the
        // wording stays in one place.
        return orderPage(WebMenu(), token);
    // Leaves the switch for the message below, which also gives the function a return value on
    // every path.
    case Kind::WriteFailed:
        break;
    }
    return messagePage(503, kAtCounter,
                       QStringLiteral("Die Bestellung konnte nicht an die Theke weitergegeben "
                                      "werden. Bitte an der Theke bestellen."),
                       false);
}

// Pages for requests turned away by status, before or apart from any order.
Page errorPage(int status)
{
    struct Known
    {
        int status;
        const char* title;
        const char* message;
    };
    // The texts are UTF-8 bytes, hence fromUtf8() below; reading them as Latin-1 would garble the
    // umlauts.
    static const Known known[] = {
        {400, "Ungültige Anfrage", "Diese Anfrage kann der Bestellserver nicht lesen."},
        {403, "Nicht erlaubt",
         "Bestellungen nimmt der Bestellserver nur von seiner eigenen "
         "Bestellseite an."},
        {404, "Seite nicht gefunden", "Diese Seite gibt es hier nicht."},
        {405, "Nicht erlaubt", "Diese Anfrage ist hier nicht erlaubt."},
        {408, "Zeitüberschreitung", "Die Anfrage kam zu langsam an. Bitte noch einmal versuchen."},
        {413, "Anfrage zu groß", "Die Anfrage ist zu groß."},
        {414, "Adresse zu lang", "Die Adresse ist zu lang."},
        {415, "Ungültige Anfrage", "Diese Art von Anfrage nimmt der Bestellserver nicht an."},
        {431, "Anfrage zu groß", "Die Anfrage hat zu viele oder zu lange Kopfzeilen."},
    };
    for (const Known& k : known)
        if (k.status == status)
            return messagePage(status, QString::fromUtf8(k.title), QString::fromUtf8(k.message));
    // A status without an entry keeps its number if it is an error: 502 stays 502, while 302
    // becomes 500, so that this page is not sent with a status that means success or a redirect.
    return messagePage(status >= 400 ? status : 500, QStringLiteral("Fehler"),
                       QStringLiteral("Das hat nicht geklappt. Bitte noch einmal versuchen."));
}

} // namespace OrderPages
