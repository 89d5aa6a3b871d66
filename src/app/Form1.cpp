/*
 * Runs the register's main window: two pages of article keys, each key with a quantity field, next
 * to the total and the function buttons. The open order lives in the texts of the quantity fields;
 * it is rebuilt from them whenever the total and the problem marks are needed. The constructor
 * only creates the widgets, so Form_Load has to follow to read the settings and fill them in. Each
 * resize and show computes the layout again and then refreshes the keys, whose fonts and captions
 * depend on their size. Ending the program stores the key colours first.
 */
#include "app/Form1.h"

#include "app/ArticleKeys.h"
#include "app/MainLayout.h"
#include "app/Startup.h"
#include "platform/ColorNumber.h"
#include "platform/ProcessLauncher.h"
#include "platform/Twips.h"
#include "platform/UserPrompts.h"
#include "settings/IniWriteError.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
const QString kMessageTitle = QStringLiteral("TOVI-Kasse");

using ColorNumber::rgb;
// Yellow marks the page in front and also a function button that was just pressed.
constexpr std::uint32_t kYellow = rgb(255, 255, 0);
constexpr std::uint32_t kSilver = rgb(192, 192, 192);
constexpr std::uint32_t kRed = rgb(255, 0, 0);
constexpr std::uint32_t kBlue = rgb(0, 0, 255);
constexpr std::uint32_t kDarkRed = rgb(128, 0, 0);
constexpr std::uint32_t kGreen = rgb(0, 128, 0);
constexpr std::uint32_t kLightBlue = rgb(128, 160, 255);
constexpr std::uint32_t kPageBackground = rgb(128, 128, 255);
// A quantity field whose text the order cannot use.
constexpr std::uint32_t kProblemBack = rgb(255, 255, 0);

constexpr int kFlashMs = 150;
constexpr int kOrderInboxMs = 3000;
// Designed sizes that the layout keeps when the window is too low to compute them.
constexpr int kDesignFrameHeight = 9000;
constexpr int kDesignKeyHeight = 1200;
constexpr int kDesignLabelHeight = 405;

QFont arial(double points, bool bold = true)
{
    // setPointSizeF keeps fractions such as 11.25 or 6.75, which the integer setPointSize could
    // not hold.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRect pixels(const TwipRect& r)
{
    return {Twips::toPixels(r.left), Twips::toPixels(r.top), Twips::toPixels(r.width),
            Twips::toPixels(r.height)};
}

int twips(int pixels)
{
    return int(Twips::fromPixels(pixels));
}

// A caption shown as it is, without "&" turning into a shortcut mark.
QString literalCaption(QString text)
{
    // "Tee & Kuchen" becomes "Tee && Kuchen", which Qt paints with a single "&".
    return text.replace(u'&', QStringLiteral("&&"));
}
} // namespace

// The settings file is built from m_services because the parameter has already been moved from.
// This relies on m_services being declared before m_settingsFile in the class, since members are
// initialised in order of declaration, not in the order written here.
Form1::Form1(AppServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_settingsFile(m_services.program)
{
    setObjectName(QStringLiteral("Form1"));
    // The widgets must exist before the first resize or show event: ArrangeControls uses them
    // without null checks.
    buildKeyPages();
    buildRightColumn();
    buildTimers();
    // The register owns its screen: start as large as the screen's free area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(screen ? screen->availableGeometry().size() : QSize(1024, 740));
}

void Form1::buildKeyPages()
{
    // Page numbers and slots count from 1, as in the object names; the arrays that hold the
    // widgets count from 0.
    for (int page = 1; page <= 2; ++page) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(page));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, ColorNumber::toColor(kPageBackground));
        frame->setPalette(pal);
        frame->resize(frame->width(), Twips::toPixels(kDesignFrameHeight));
        frame->setVisible(page == 1);
        m_pages[page - 1] = frame;
    }
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        // Integer division picks the page: with 18 slots per page, slots 1 to 18 give index 0 and
        // slots 19 to 36 give index 1.
        QFrame* frame = m_pages[(slot - 1) / ArticleTable::kSlotsPerPage];
        auto* key = new ColorButton(ArticleKeys::kFallbackColor, ColorNumber::kButtonText, frame);
        key->setObjectName(QStringLiteral("T%1").arg(slot));
        // Without focus, a tap on a key does not take the keyboard away from a quantity field that
        // is being typed into.
        key->setFocusPolicy(Qt::NoFocus);
        key->resize(key->width(), Twips::toPixels(kDesignKeyHeight));
        // The slot is captured by value, so each key keeps its own number after the loop has moved
        // on.
        connect(key, &QPushButton::clicked, this, [this, slot] { T_Click(slot); });
        m_keys[slot - 1] = key;

        // Created after its key, so it lies on top of the key's upper right corner.
        auto* quantity =
            new ColorField(ColorNumber::kWindowBackground, ColorNumber::kButtonText, frame);
        quantity->setObjectName(QStringLiteral("T%1M").arg(slot));
        quantity->setText(QStringLiteral("0"));
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setFont(arial(11.25));
        quantity->setFixedSize(Twips::toPixels(MainLayout::kQuantityFieldWidth),
                               Twips::toPixels(MainLayout::kQuantityFieldHeight));
        // Nothing reacts to typing except the total, so that it never shows a stale sum.
        connect(quantity, &QLineEdit::textEdited, this, &Form1::UpdateTotal);
        m_quantities[slot - 1] = quantity;
    }
    // In front of the frames: the page strip across the top of the key area.
    for (int page = 1; page <= 2; ++page) {
        auto* button =
            new ColorButton(page == 1 ? kYellow : kSilver, ColorNumber::kButtonText, this);
        button->setObjectName(QStringLiteral("TasteEbene%1").arg(page));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 0, 100, Twips::toPixels(MainLayout::kPageButtonHeight));
        connect(button, &QPushButton::clicked, this,
                page == 1 ? &Form1::TasteEbene1_Click : &Form1::TasteEbene2_Click);
        m_pageButtons[page - 1] = button;
    }
}

void Form1::buildRightColumn()
{
    const auto field = [this](const char* name, std::uint32_t textColor, const QString& text) {
        auto* f = new ColorField(ColorNumber::kWindowBackground, textColor, this);
        f->setObjectName(QLatin1String(name));
        f->setText(text);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Display only: what they show is what the checkout books and the change
        // calculator charges, so the cashier must not type into them.
        f->setReadOnly(true);
        f->setFocusPolicy(Qt::NoFocus);
        return f;
    };
    // Starts as a formatted zero, the same text that ClearOrder puts back.
    m_total = field("GesPreis", kRed, Regional::formatMoney(0));
    m_lastOrder = field("LetzteBestellung", kBlue, QStringLiteral("-,-- \u20AC"));
    m_lastOrder->setFont(arial(15.75));

    m_lastOrderLabel = new QLabel(QStringLiteral("Betrag der letzten Bestellung"), this);
    m_lastOrderLabel->setObjectName(QStringLiteral("LLB"));
    m_lastOrderLabel->setFont(arial(6.75, false));
    m_lastOrderLabel->setWordWrap(true);
    m_lastOrderLabel->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgb(128, 128, 255); color: black; }"));
    m_lastOrderLabel->resize(100, Twips::toPixels(kDesignLabelHeight));

    // One row describes one button: the member that will point to it, its texts and its click
    // handler. A new function button needs a row here, a place in ArrangeControls and, if it
    // flashes, an entry in TastenTimer1_Timer.
    struct FunctionButton
    {
        ColorButton* Form1::*member;
        const char* name;
        QString caption;
        QString toolTip;
        void (Form1::*handler)();
    };
    const FunctionButton buttons[] = {
        {&Form1::m_checkout, "BONDRUCK", QStringLiteral("Bon drucken"), {}, &Form1::BONDRUCK_Click},
        {&Form1::m_cancel, "GESSTORNO", QStringLiteral("Storno Gesamt"),
         QStringLiteral("Storniert gesammte Eingaben"), &Form1::GESSTORNO_Click},
        {&Form1::m_drawer,
         "Schublade",
         QStringLiteral("Schublade \u00F6ffnen"),
         {},
         &Form1::Schublade_Click},
        {&Form1::m_settingsButton,
         "Einstellungen",
         QStringLiteral("Einstellungen"),
         {},
         &Form1::Einstellungen_Click},
        {&Form1::m_receiptOnly, "BedQuitung", QStringLiteral("Quittung"),
         QStringLiteral("Belegdruck f\u00FCr Bedienung"), &Form1::BedQuitung_Click},
        {&Form1::m_exit, "Ende", QStringLiteral("Ende"), {}, &Form1::Ende_Click},
        {&Form1::m_change, "Restgeld", QStringLiteral("Raus Geld"),
         QStringLiteral("\u00D6ffnet nach Bon-Druck den Dialog f\u00FCr R\u00FCckgeld "),
         &Form1::Restgeld_Click},
        {&Form1::m_receipt, "ButtBeleg", QStringLiteral("Beleg"),
         QStringLiteral("Schalter f\u00FCr st\u00E4ndigen Quittungsdruck"),
         &Form1::ButtBeleg_Click},
    };
    for (const FunctionButton& b : buttons) {
        auto* button = new ColorButton(ColorNumber::kButtonFace, ColorNumber::kButtonText, this);
        button->setObjectName(QLatin1String(b.name));
        button->setText(b.caption);
        button->setToolTip(b.toolTip);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, b.handler);
        // Stores the new button in the member named by the row, so that the other methods can
        // reach it.
        this->*b.member = button;
    }

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("BonPic"));
    // The picture is stretched to the label's rectangle, whatever its own proportions are.
    m_picture->setScaledContents(true);

    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("PWLB"));
    m_passwordLabel->hide();
}

void Form1::buildTimers()
{
    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName(QStringLiteral("TastenTimer1"));
    // The timer repeats by default, so TastenTimer1_Timer has to stop it; only flash starts it.
    m_flashTimer->setInterval(kFlashMs);
    connect(m_flashTimer, &QTimer::timeout, this, &Form1::TastenTimer1_Timer);

    m_orderInboxTimer = new QTimer(this);
    m_orderInboxTimer->setObjectName(QStringLiteral("BestTimer1"));
    m_orderInboxTimer->setInterval(kOrderInboxMs);
    connect(m_orderInboxTimer, &QTimer::timeout, this, &Form1::BestTimer1_Timer);
    m_orderInboxTimer->start();
}

// Without a prompts service the message is dropped and the caller carries on, so no caller may
// depend on the cashier having seen it.
void Form1::tellCashier(const QString& text)
{
    if (m_services.prompts)
        m_services.prompts->warn(this, kMessageTitle, text);
}

void Form1::Form_Load()
{
    // Folders that could not be created are reported but do not stop the start.
    const QStringList missing = Startup::createWorkingFolders(m_services.program);
    if (!missing.isEmpty())
        tellCashier(QStringLiteral("Diese Arbeitsordner konnten nicht angelegt werden:\n%1\n\n"
                                   "Protokolle, Artikellisten oder Bestellungen k\u00F6nnen "
                                   "dort nicht gespeichert werden.")
                        .arg(missing.join(u'\n')));
    setWindowTitle(Startup::windowCaption(m_services.program));
    centreOnScreen();
    // Defaults are written only when there is no settings file, so existing settings are not
    // overwritten here.
    if (!FileExists(m_settingsFile.IniPath())) {
        try {
            WriteDefaultSettings(m_settingsFile);
        } catch (const IniWriteError& e) {
            tellCashier(e.germanMessage() +
                        QStringLiteral("\n\nDie Kasse startet mit leeren Einstellungen."));
        }
    }
    m_receiptSwitch = false;
    m_changeSwitch = false;
    // Has to come before the next three calls: they take captions, prices and colours from
    // m_settings.
    LoadSettings();
    RefreshArticleButtons();
    ArrangeControls();
    ApplyButtonColors();
    // The splash window and the web server start here.
    paintSwitchButtons();
    // The strip has to match the pages: page 1 was made visible when the frames were built.
    m_pageButtons[1]->setBackColor(kSilver);
    m_pageButtons[0]->setBackColor(kYellow);
    m_total->setText(Regional::formatMoney(0));
}

void Form1::LoadSettings()
{
    // The leading :: calls the free function; without it the name would mean this method, which
    // would call itself.
    LoadSettingsResult loaded = ::LoadSettings(m_settingsFile);
    if (loaded.writeError)
        tellCashier(*loaded.writeError);
    // The settings are taken over even after a write error, so the register can work with what was
    // loaded.
    m_settings = std::move(loaded.settings);
    applyLoadedSettings();
}

void Form1::applyLoadedSettings()
{
    m_passwordLabel->setText(m_settings.password);
    if (m_settings.webServerStart == 1)
        m_orderInboxTimer->start();
    // Page names come from the settings and may contain "&", so they are escaped like the article
    // captions.
    m_pageButtons[0]->setText(literalCaption(m_settings.pageName1));
    m_pageButtons[1]->setText(literalCaption(m_settings.pageName2));
    loadReceiptPicture(m_settings.pictureFile);
}

void Form1::loadReceiptPicture(const QString& path)
{
    // A picture that cannot be loaded (no name, missing, unreadable) leaves the previous one.
    QImage image;
    if (path.isEmpty() || !image.load(path))
        return;
    // The image is kept in its full size; the label only shows it scaled.
    m_receiptPicture = image;
    m_picture->setPixmap(QPixmap::fromImage(image));
}

void Form1::centreOnScreen()
{
    // Uses the screen the window is on and falls back to the primary one; with no screen at all
    // the window stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    // The screen's own origin is added because it need not be 0 with several screens. On a screen
    // 1920 wide that starts at 0, a window 1024 wide is placed at (1920 - 1024) / 2 = 448.
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

// --- Article keys and the open order ---

void Form1::T_Click(int slot)
{
    ColorField* quantity = quantityField(slot);
    // The new quantity is worked out from the text in the field, so a tap continues from what the
    // cashier typed there.
    quantity->setText(OpenOrder::afterTap(quantity->text()));
    // Text that holds no usable number of units counts as 0 here and leaves the colour alone. Once
    // red, the digits stay red until ClearOrder.
    if (OpenOrder::unitsIn(quantity->text()).value_or(0) > 0)
        quantity->setForeColor(kRed);
    // setText does not raise textEdited, so the connection made in buildKeyPages does not help
    // here and the tap must update the total itself.
    UpdateTotal();
}

OpenOrder::QuantityTexts Form1::quantityTexts() const
{
    OpenOrder::QuantityTexts texts;
    // Reads both pages, the hidden one included. The text of slot 1 goes to index 0, whereas the
    // article table is indexed by the slot itself.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        texts[slot - 1] = quantityField(slot)->text();
    return texts;
}

OpenOrder Form1::openOrder() const
{
    // Built anew at each call, so it cannot lag behind the fields or the prices in m_settings.
    return OpenOrder(m_settings.articles, quantityTexts());
}

void Form1::UpdateTotal()
{
    // Total and marks come from the same order object, so they describe the same state of the
    // fields.
    const OpenOrder order = openOrder();
    m_total->setText(order.totalText());
    markProblems(order);
}

void Form1::markProblems(const OpenOrder& order)
{
    // An empty text means the slot has no problem. Should a slot be listed twice, the later entry
    // replaces the earlier one.
    std::array<QString, ArticleTable::kSlots> problems;
    for (const OpenOrder::Problem& problem : order.problems())
        problems[problem.slot - 1] = OpenOrder::problemLine(problem, m_settings.articles);
    // Goes through all slots, not just those with a problem, so that a corrected field loses its
    // mark and its tooltip.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const QString& problem = problems[slot - 1];
        paintQuantityBack(slot, !problem.isEmpty());
        // The same words the checkout uses when it refuses the order.
        if (quantityField(slot)->toolTip() != problem)
            quantityField(slot)->setToolTip(problem);
    }
}

void Form1::paintQuantityBack(int slot, bool problem)
{
    // A problem outranks the highlight: the field turns yellow even if its normal background is
    // light blue, and gets the light blue back once the problem is gone.
    const std::uint32_t normal =
        m_highlighted[slot - 1] ? kLightBlue : ColorNumber::kWindowBackground;
    quantityField(slot)->setBackColor(problem ? kProblemBack : normal);
}

void Form1::ShowLastOrder()
{
    // Has to run before ClearOrder, which sets the total to zero; otherwise the amount of the last
    // order would be lost.
    m_lastOrder->setText(m_total->text());
    // A total that does not read as a number is left as it is.
    if (const auto value = Regional::toNumber(m_total->text()))
        m_total->setText(Regional::formatMoney(*value));
}

void Form1::ClearOrder()
{
    // The total is set directly because changing the fields with setText does not trigger
    // UpdateTotal.
    m_total->setText(Regional::formatMoney(0));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        ColorField* quantity = quantityField(slot);
        quantity->setText(QStringLiteral("0"));
        // Takes back the red that T_Click gave the digits; tooltip and background undo what
        // markProblems set. A highlighted field keeps its light blue.
        quantity->setForeColor(ColorNumber::kButtonText);
        quantity->setToolTip(QString());
        paintQuantityBack(slot, false);
    }
}

void Form1::GESSTORNO_Click()
{
    flash(m_cancel);
    ClearOrder();
}

void Form1::RefreshArticleButtons()
{
    // The first key is measured for all of them, and its height and width decide the line gap and
    // the font. A key 3500 twips wide and 1200 high gets 18 points and a gap line between price
    // and name.
    const bool lineGap = ArticleKeys::hasLineGap(twips(m_keys[0]->height()));
    const QFont keyFont = arial(ArticleKeys::fontSize(twips(m_keys[0]->width())));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const Article& article = m_settings.articles[slot];
        ColorButton* key = articleKey(slot);
        const bool hidden = ArticleKeys::isHidden(article);
        key->setText(hidden ? QString() : literalCaption(ArticleKeys::caption(article, lineGap)));
        key->setFont(keyFont);
        // A key whose price is not an amount shows it but cannot be sold.
        key->setEnabled(ArticleKeys::isSellable(article));
        key->setVisible(!hidden);
        // Hiding a field does not empty it: quantityTexts still reads its text.
        quantityField(slot)->setVisible(!hidden);
    }
    for (ColorButton* page : m_pageButtons)
        page->setFont(keyFont);

    switch (ArticleKeys::checkoutButtons(m_settings.noVouchers)) {
    case ArticleKeys::CheckoutButtons::ReceiptsOnly:
        m_checkout->setText(QStringLiteral("Kassieren"));
        m_receiptOnly->setVisible(false);
        break;
    case ArticleKeys::CheckoutButtons::VouchersAndReceipts:
        m_checkout->setText(QStringLiteral("Bon drucken"));
        m_receiptOnly->setVisible(true);
        break;
    // Keeps the caption and visibility the buttons have now, which are "Bon drucken" and a visible
    // "Quittung" if no earlier refresh changed them.
    case ArticleKeys::CheckoutButtons::Unchanged:
        break;
    }

    // The highlights are noted before UpdateTotal, which paints the quantity backgrounds from
    // them.
    for (int slot = 1; slot <= ArticleTable::kSlotsPerPage; ++slot)
        if (ArticleKeys::isHighlighted(m_settings.articles[slot]))
            m_highlighted[slot - 1] = true;
    // Prices may have changed: the total always shows what the checkout would book.
    UpdateTotal();
}

void Form1::ApplyButtonColors()
{
    // Kept apart from RefreshArticleButtons, so a resize does not touch the key colours.
    // Ende_Click later stores the colours that the keys show.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        articleKey(slot)->setBackColor(ArticleKeys::colorNumber(m_settings.articles[slot]));
}

// --- Layout, key pages, button flash ---

void Form1::ArrangeControls()
{
    MainLayout::Input in;
    // The layout works with the outer size, window frame included, and in twips; its results are
    // turned back into pixels below.
    const QSize outer = frameGeometry().size();
    in.windowWidth = twips(outer.width());
    in.windowHeight = twips(outer.height());
    // The present heights go in too, because the layout keeps them when the window is too low. At
    // the first call they are the design sizes set while the widgets were built, so those sizes
    // must be set before this runs.
    in.currentFrameHeight = twips(m_pages[0]->height());
    in.currentKeyHeight = twips(m_keys[0]->height());
    in.lastOrderLabelHeight = twips(m_lastOrderLabel->height());
    const MainLayout l = MainLayout::compute(in);

    for (QFrame* page : m_pages)
        page->setGeometry(pixels(l.frame));
    m_pageButtons[0]->setGeometry(pixels(l.pageButton1));
    m_pageButtons[1]->setGeometry(pixels(l.pageButton2));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        articleKey(slot)->setGeometry(pixels(l.key(slot)));
        // The quantity field is only moved: its size was fixed when it was created.
        quantityField(slot)->move(pixels(l.quantityField(slot)).topLeft());
    }

    // The pairs hold references into the layout result, so it has to live as long as this table.
    const std::pair<QWidget*, const TwipRect&> column[] = {
        {m_total, l.total},
        {m_checkout, l.checkout},
        {m_lastOrder, l.lastOrder},
        {m_lastOrderLabel, l.lastOrderLabel},
        {m_cancel, l.cancel},
        {m_drawer, l.drawer},
        {m_settingsButton, l.settings},
        {m_receiptOnly, l.receiptOnly},
        {m_exit, l.exit},
        {m_change, l.change},
        {m_receipt, l.receipt},
        {m_picture, l.picture},
    };
    for (const auto& [widget, rect] : column)
        widget->setGeometry(pixels(rect));

    m_total->setFont(arial(l.totalFont));
    m_receiptOnly->setFont(arial(l.receiptOnlyFont));
    for (ColorButton* b :
         {m_checkout, m_cancel, m_drawer, m_settingsButton, m_exit, m_change, m_receipt})
        b->setFont(arial(l.baseFont));

    // Comes last because the fonts and the line gap are read from the key sizes set above.
    RefreshArticleButtons();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt holds back the resize event of a hidden window until it is shown, which is why Form_Load
    // also arranges the controls itself.
    ArrangeControls();
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window frame is known only once the window is shown.
    ArrangeControls();
}

void Form1::TasteEbene1_Click()
{
    // Exactly one page is visible at a time. Switching changes no quantity, so units entered on
    // the other page stay in the order and in the total.
    m_pages[0]->setVisible(true);
    m_pages[1]->setVisible(false);
    m_pageButtons[0]->setBackColor(kYellow);
    m_pageButtons[1]->setBackColor(kSilver);
}

void Form1::TasteEbene2_Click()
{
    m_pages[0]->setVisible(false);
    m_pages[1]->setVisible(true);
    m_pageButtons[0]->setBackColor(kSilver);
    m_pageButtons[1]->setBackColor(kYellow);
}

void Form1::flash(ColorButton* button)
{
    button->setBackColor(kYellow);
    // Starting a running timer restarts it. If another button is pressed 100 ms after the first,
    // both stay yellow until 150 ms after the second press.
    m_flashTimer->start();
}

void Form1::TastenTimer1_Timer()
{
    // Resets every button that can flash, so nobody has to remember which one was pressed.
    // "Restgeld" and "ButtBeleg" are left out because their colour shows whether their switch is
    // on.
    for (ColorButton* b : {m_checkout, m_cancel, m_drawer, m_settingsButton, m_exit, m_receiptOnly})
        b->setBackColor(ColorNumber::kButtonFace);
    // Without this the repeating timer would go on painting the buttons every 150 ms.
    m_flashTimer->stop();
}

void Form1::paintSwitchButtons()
{
    // Green means on, dark red means off. Both switches are off after Form_Load.
    m_receipt->setBackColor(m_receiptSwitch ? kGreen : kDarkRed);
    m_change->setBackColor(m_changeSwitch ? kGreen : kDarkRed);
}

// --- Function buttons ---

void Form1::BONDRUCK_Click()
{
    flash(m_checkout);
}

void Form1::BedQuitung_Click()
{
    flash(m_receiptOnly);
}

void Form1::Schublade_Click()
{
    flash(m_drawer);
}

void Form1::Einstellungen_Click()
{
    flash(m_settingsButton);
}

void Form1::Restgeld_Click() {}

void Form1::ButtBeleg_Click() {}

void Form1::BestTimer1_Timer() {}

// --- Shutdown ---

void Form1::Ende_Click()
{
    // Both the "Ende" button and closeEvent lead here; whichever comes second must not store the
    // colours or stop the web server again.
    if (m_ending)
        return;
    // Set before the message and the exit call below, as either could lead to another close event
    // while this method is still running.
    m_ending = true;
    std::array<std::uint32_t, ArticleTable::kSlots> colors{};
    // Takes the colours from the keys themselves, not from m_settings.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        colors[slot - 1] = articleKey(slot)->backColor();
    try {
        Startup::storeButtonColors(m_settingsFile, colors);
    } catch (const IniWriteError& e) {
        // A failed write costs only the colours; the shutdown goes on.
        tellCashier(e.germanMessage() +
                    QStringLiteral("\n\nDie Tastenfarben gehen verloren; Verk\u00E4ufe und "
                                   "Z\u00E4hler sind davon nicht betroffen."));
    }
    // Has to come before exitProgram, which ends the program at once and leaves no chance to send
    // the stop command.
    if (m_services.launcher)
        m_services.launcher->start(Startup::webServerStopCommand(),
                                   ProcessLauncher::WindowStyle::MinimizedWithFocus);
    if (m_services.exitProgram)
        m_services.exitProgram();
}

void Form1::closeEvent(QCloseEvent* event)
{
    Ende_Click();
    // Reached only when Ende_Click returns: when the ending was already under way, when no exit
    // function is set, or when that function returns, as the recording ones in tests do.
    event->accept();
}
