/*
 * Exercises web orders from the raw form body to the order file and the page shown in answer. A
 * new folder and a new desk are made before each test function and each data row, so numbers start
 * at 1 and nothing is waiting. Orders go in through place, which adds a fresh token when the body
 * names none, so a row about something else need not care about tokens. Time is passed in as
 * milliseconds, so expiry and limits are reached without waiting, and the outcome is read back
 * from the folder.
 */
#include "WebTestFolder.h"
#include "base/web/OrderFolder.h"
#include "webserver/FormDecoding.h"
#include "webserver/OrderDesk.h"
#include "webserver/OrderPages.h"
#include "webserver/PageTokens.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using Kind = OrderDesk::Result::Kind;

class TestOrderDesk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formDecoding_data();
    void formDecoding();
    void menuFromSettings();
    void orderFileBytes();
    void badOrdersWriteNothing_data();
    void badOrdersWriteNothing();
    void sameTokenIsOneOrder();
    void onlyTokensOfOurPages();
    void outdatedPageKeepsTheChoice();
    void ordersAtTheLimits_data();
    void ordersAtTheLimits();
    void numbersGoOnAfterRestart();
    void unwritableCounterRefusesOrders();
    void perClientRateLimit();
    void refusesWhenTooManyWait();
    void pagesEscapeNamesAndGuestText();
    void randomFormsNeverCrash();
    void crashDuringWriteLeavesNoHalfOrder();

private:
    // Sends `body` as from a page of the desk: with a fresh token unless it names one.
    OrderDesk::Result place(const QByteArray& body, const QString& client = "10.0.0.1",
                            std::int64_t ms = 0);
    // Bound to the menu as the settings give it at the moment of the call: a test that needs an
    // old page's token has to take it before it rewrites the settings.
    QByteArray token(std::int64_t ms = 0) const;

    // Declared before the desk, so that the desk is destroyed first even without cleanup.
    std::unique_ptr<WebTestFolder> m_folder;
    std::unique_ptr<OrderDesk> m_desk;
    // The date and time handed over with each order, fixed so that no result depends on the clock.
    // Token age and rate limit follow the separate ms value.
    const QDateTime m_time{QDate(2026, 12, 16), QTime(18, 42, 7)};
};

void TestOrderDesk::init()
{
    m_folder = std::make_unique<WebTestFolder>();
    // The last two values are the orders one client may place in a minute and the orders that may
    // wait. With 0 neither limit gets in the way of the tests that are about something else.
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
}

void TestOrderDesk::cleanup()
{
    // The desk goes first because it works in the folder that the next line deletes.
    m_desk.reset();
    m_folder.reset();
}

QByteArray TestOrderDesk::token(std::int64_t ms) const
{
    return m_desk->pageToken(*m_desk->menu(), ms).toLatin1();
}

OrderDesk::Result TestOrderDesk::place(const QByteArray& body, const QString& client,
                                       std::int64_t ms)
{
    // Looks for k= at the start or after an &, so a value such as "platz=k=" does not count.
    // "k=&a1=1" does name a token, an empty one, and is sent as it stands.
    const bool named = body.startsWith("k=") || body.contains("&k=");
    // An empty body becomes "&k=..."; the decoder skips the empty piece before the &.
    return m_desk->place(named ? body : body + "&k=" + token(ms), client, m_time, ms);
}

void TestOrderDesk::formDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("decoded"); // name=value after decoding

    QTest::newRow("plain") << QByteArray("a1=2&platz=Tisch+4") << true
                           << QStringList{"a1=2", "platz=Tisch 4"};
    // The body is split at & and = before the escapes are decoded, so %26 and %3D stay part of the
    // value and one field comes out.
    QTest::newRow("percent, UTF-8")
        << QByteArray("platz=J%C3%BCrgen%20%26%3D") << true << QStringList{"platz=Jürgen &="};
    QTest::newRow("empty pieces skipped") << QByteArray("&a1=1&&") << true << QStringList{"a1=1"};
    QTest::newRow("no value") << QByteArray("a1") << true << QStringList{"a1="};
    QTest::newRow("empty body") << QByteArray() << true << QStringList();
    QTest::newRow("lone percent") << QByteArray("platz=100%") << false << QStringList();
    QTest::newRow("short escape") << QByteArray("platz=%4") << false << QStringList();
    QTest::newRow("bad hex") << QByteArray("platz=%zz") << false << QStringList();
    // The byte FF cannot occur in UTF-8. Unlike a broken escape it does not refuse the whole body.
    QTest::newRow("invalid UTF-8 becomes a replacement")
        << QByteArray("platz=%FF") << true << QStringList{QStringLiteral("platz=\uFFFD")};
    QTest::newRow("lowercase escapes")
        << QByteArray("platz=J%c3%bcrgen") << true << QStringList{"platz=Jürgen"};
    // This row and the next pin the limit: 1 + 47 fields pass, 1 + 48 do not. That all have the
    // same name does not matter to the decoder; the check of the form refuses repeats later.
    QTest::newRow("48 fields") << QByteArray("x=1").repeated(1) + QByteArray("&x=1").repeated(47)
                               << true << QStringList(48, "x=1");
    QTest::newRow("49 fields") << QByteArray("x=1").repeated(1) + QByteArray("&x=1").repeated(48)
                               << false << QStringList();
    QTest::newRow("too many fields")
        << QByteArray("x=1").repeated(1) + QByteArray("&x=1").repeated(60) << false
        << QStringList();
    // The name and = add 6 bytes, so the body is 6 bytes over the limit.
    QTest::newRow("too long") << "platz=" + QByteArray(FormDecoding::kMaxBodyBytes, 'a') << false
                              << QStringList();
}

void TestOrderDesk::formDecoding()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    const auto fields = FormDecoding::decode(body, OrderForm::kMaxFields);
    QCOMPARE(fields.has_value(), valid);
    if (!fields)
        return;
    QStringList decoded;
    for (const auto& field : *fields)
        decoded << field.name + u'=' + field.value;
    QTEST(decoded, "decoded");
}

void TestOrderDesk::menuFromSettings()
{
    const WebMenu menu = *m_desk->menu();
    QList<int> offered;
    for (const WebArticle& article : menu.articles)
        offered << article.slot;
    // Hidden ("0", empty) and unpriceable ("gratis") slots are not offered.
    QCOMPARE(offered, (QList<int>{1, 2, 19, 20}));
    QCOMPARE(menu.pageNames[0], QStringLiteral("Getränke"));
    QCOMPARE(menu.find(1)->color, QStringLiteral("#FF8040"));
    // The settings give FFFF80 without the #, which is added on reading.
    QCOMPARE(menu.find(2)->color, QStringLiteral("#FFFF80"));
    QCOMPARE(menu.find(19)->textColor, QStringLiteral("#FFFFFF")); // dark blue key
    QCOMPARE(menu.find(20)->color, WebMenu::kDefaultColor);        // unreadable colour
    // Prices are whole numbers in steps of a ten-thousandth: "3,5" is 35000, and "2,80" further
    // down is 28000.
    QCOMPARE(menu.find(19)->priceUnits, 35000);

    // Read fresh: a changed price is on the next page, and changes the fingerprint.
    const QString before = menu.fingerprint();
    QStringList settings = WebTestFolder::defaultSettings();
    settings.replace(settings.indexOf("TP1=2,50"), "TP1=2,80");
    m_folder->writeSettings(settings);
    QCOMPARE(m_desk->menu()->find(1)->priceUnits, 28000);
    QVERIFY(m_desk->menu()->fingerprint() != before);
    // A negative price is no article to order.
    settings.replace(settings.indexOf("TP2=2,"), "TP2=-2,50");
    m_folder->writeSettings(settings);
    // Slot 1 is looked up as well, to show that only the article with the negative price is gone
    // and not the whole menu.
    QVERIFY(m_desk->menu()->find(1));
    QVERIFY(!m_desk->menu()->find(2));
}

void TestOrderDesk::orderFileBytes()
{
    // The place holds a tab and an emoji, which Windows-1252 does not have, next to ü and a dash,
    // which it does. Percent encoding carries all of it through the form unchanged, so the file
    // shows what the desk makes of each.
    const QByteArray body =
        "k=" + token() + "&karte=" + m_desk->menu()->fingerprint().toLatin1() +
        "&a1=2&a2=0&a19=1&a20=3&platz=" +
        QByteArray("J\xC3\xBCrgen \xE2\x80\x93\tTisch 4 \xF0\x9F\x8D\xBA").toPercentEncoding();
    const auto result = place(body);
    QCOMPARE(result.kind, Kind::Accepted);
    QCOMPARE(result.ticket.number, 1);
    QCOMPARE(m_folder->orderFiles(), QStringList{"Bestellung-000001.txt"});

    // The expected bytes lie in a stored file, so a change of layout, line ends or encoding shows
    // up. TOVI_TEST_FIXTURES has to name its folder, otherwise the open fails.
    QFile fixture(qEnvironmentVariable("TOVI_TEST_FIXTURES") + "/web-order.txt");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(m_folder->orderBytes("Bestellung-000001.txt"), fixture.readAll());
}

void TestOrderDesk::badOrdersWriteNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<OrderProblem>("problem");

    // Added to the rows about something else, so that a missing place is not what refuses them.
    const QByteArray place = "&platz=Tisch+4";
    QTest::newRow("quantity 0 only") << "a1=0" + place << OrderProblem::NothingChosen;
    QTest::newRow("quantity -1") << "a1=-1" + place << OrderProblem::BadQuantity;
    // 1000 and 100 are proper numbers and only too large, hence another problem than for -1 or
    // abc. 100 is the first value above the 99 allowed.
    QTest::newRow("quantity 1000") << "a1=1000" + place << OrderProblem::TooManyOfOne;
    QTest::newRow("quantity 100") << "a1=100" + place << OrderProblem::TooManyOfOne;
    QTest::newRow("quantity abc") << "a1=abc" + place << OrderProblem::BadQuantity;
    QTest::newRow("quantity 1.5") << "a1=1.5" + place << OrderProblem::BadQuantity;
    // The plus decodes to a blank, so the value is " 2", which a lenient number reader would take.
    QTest::newRow("quantity with blank") << "a1=+2" + place << OrderProblem::BadQuantity;
    QTest::newRow("unknown article 99") << "a99=1" + place << OrderProblem::UnknownArticle;
    // Slot 3 has a name and the price 0, slot 5 the price "gratis". Neither is on the menu, so
    // both are answered like a slot that does not exist.
    QTest::newRow("hidden article") << "a3=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("unpriced article") << "a5=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("article 0") << "a0=1" + place << OrderProblem::UnknownArticle;
    // Read as a number, 01 would be slot 1, and a1 and a01 could then order the same article twice
    // past the check for repeated fields.
    QTest::newRow("leading zero slot") << "a01=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("unknown field") << "a1=1&admin=1" + place << OrderProblem::Malformed;
    QTest::newRow("repeated field") << "a1=1&a1=5" + place << OrderProblem::Malformed;
    QTest::newRow("bad escape") << QByteArray("a1=1&platz=%G0") << OrderProblem::Malformed;
    // Decodes to <script>, which does not have the form of a token. One of the right form that was
    // not issued gives PageExpired instead, as in the row "invented token".
    QTest::newRow("bad token") << "a1=1&k=%3Cscript%3E" + place << OrderProblem::Malformed;
    QTest::newRow("missing place") << QByteArray("a1=1") << OrderProblem::PlaceMissing;
    QTest::newRow("blank place") << QByteArray("a1=1&platz=+%09%0D%0A+")
                                 << OrderProblem::PlaceMissing;
    QTest::newRow("10,000-character name")
        << "a1=1&platz=" + QByteArray(10000, 'x') << OrderProblem::PlaceTooLong;
    QTest::newRow("41 characters")
        << "a1=1&platz=" + QByteArray(41, 'x') << OrderProblem::PlaceTooLong;
    QTest::newRow("missing everything") << QByteArray() << OrderProblem::NothingChosen;
    // 99 + 99 + 5 = 203 units. Each quantity is allowed by itself; only the sum is over 200.
    QTest::newRow("too many units") << "a1=99&a2=99&a19=5" + place << OrderProblem::TooLarge;
    QTest::newRow("outdated page")
        << "karte=0123456789abcdef&a1=1" + place << OrderProblem::MenuChanged;
    QTest::newRow("invented token") << "k=" + QByteArray(PageTokens::kLength, 'a') + "&a1=1" + place
                                    << OrderProblem::PageExpired;
    // The empty k= keeps place from adding a token of its own.
    QTest::newRow("no token") << "k=&a1=1" + place << OrderProblem::Malformed;
}

void TestOrderDesk::badOrdersWriteNothing()
{
    QFETCH(QByteArray, body);
    const auto result = place(body);
    QCOMPARE(result.kind, Kind::Refused);
    QTEST(result.problem, "problem");
    QVERIFY(m_folder->orderFiles().isEmpty());
    // The desk goes on taking orders.
    QCOMPARE(place("a1=1&platz=Tisch+4").kind, Kind::Accepted);
}

void TestOrderDesk::sameTokenIsOneOrder()
{
    // The token is fixed in the body. Left to place, each call would get a new one and count as a
    // new order.
    const QByteArray body = "k=" + token() + "&a1=1&platz=Tisch+4";
    const auto first = place(body);
    const auto second = place(body);
    QCOMPARE(first.kind, Kind::Accepted);
    QCOMPARE(second.kind, Kind::Accepted);
    QCOMPARE(second.ticket.number, first.ticket.number);
    // One file, though both calls were answered as accepted. The order belonging to a used token
    // has to be found before its age is checked, or the late repeat below would be told that its
    // page expired.
    QCOMPARE(m_folder->orderFiles().size(), 1);
    // Also when the second one comes after the page has expired.
    QCOMPARE(place(body, "10.0.0.1", PageTokens::kLifetimeMs + 1).ticket.number,
             first.ticket.number);
    // A refused page sent again after correcting it is taken.
    const QByteArray other = "k=" + token();
    QCOMPARE(place(other + "&a1=1").problem, OrderProblem::PlaceMissing);
    QCOMPARE(place(other + "&a1=1&platz=Anna").kind, Kind::Accepted);
    QCOMPARE(m_folder->orderFiles().size(), 2);
}

void TestOrderDesk::onlyTokensOfOurPages()
{
    const QByteArray order = "&a1=1&platz=Anna";
    const QByteArray issued = token(1000);
    // Another desk (a restart) has another key; an old page has another time.
    OrderDesk other({m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
    // Made for the same menu and the same time, so only the key tells it from a token of this
    // desk.
    const QByteArray foreign = other.pageToken(*other.menu(), 1000).toLatin1();
    QByteArray changed = issued;
    // Puts another digit in one place, so length and characters stay those of a real token and
    // only the content is wrong.
    changed[20] = changed[20] == '0' ? '1' : '0';
    // All three are sent one second after the issue, so age is not what refuses them. The third
    // shows that upper case does not pass for lower case.
    for (const QByteArray& refused : {foreign, changed, issued.toUpper()})
        QCOMPARE(place("k=" + refused + order, "10.0.0.1", 2000).problem,
                 OrderProblem::PageExpired);
    // The lifetime includes its last millisecond: issued at 1000, the token is refused at 1000 +
    // lifetime + 1 and taken at 1000 + lifetime. The late try has to come first, since after an
    // accepted order the same token would return that order at any age.
    QCOMPARE(place("k=" + issued + order, "10.0.0.1", 1000 + PageTokens::kLifetimeMs + 1).problem,
             OrderProblem::PageExpired);
    QVERIFY(m_folder->orderFiles().isEmpty());
    QCOMPARE(place("k=" + issued + order, "10.0.0.1", 1000 + PageTokens::kLifetimeMs).kind,
             Kind::Accepted);

    // Bound to the menu of its page: the token of the old menu does not pass with the new.
    QStringList settings = WebTestFolder::defaultSettings();
    const QByteArray oldToken = token(5000);
    settings.replace(settings.indexOf("TP1=2,50"), "TP1=2,80");
    m_folder->writeSettings(settings);
    // Naming the new menu gets the order past the comparison of menus, so it is the token that has
    // to refuse it. With the old fingerprint the answer would be MenuChanged.
    const QByteArray newMenu = m_desk->menu()->fingerprint().toLatin1();
    QCOMPARE(place("k=" + oldToken + "&karte=" + newMenu + order, "10.0.0.1", 5000).problem,
             OrderProblem::PageExpired);

    // Random and mutated tokens never pass.
    PageTokens tokens;
    const QString valid = tokens.issue("menu", 7);
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 20000; ++i) {
        QString candidate = valid;
        // Replaces one to three characters, drawn from far more than the token's own alphabet.
        for (int m = random->bounded(1, 4); m > 0; --m)
            candidate[random->bounded(candidate.size())] = QChar(random->bounded(32, 0x3000));
        // Every third candidate also gets a random length from 0 to 79, so that short, empty and
        // overlong texts are tried.
        if (i % 3 == 0)
            candidate.resize(random->bounded(80));
        // A replacement can by chance put back the character that was there; such a candidate is
        // still the valid token and is left out.
        QVERIFY(candidate == valid ||
                tokens.check(candidate, "menu", 8) == PageTokens::Verdict::Invalid);
    }
    // Issued at 7, the token passes at 8, so the candidates above did not fail by age. At 6 it
    // would come from the future and is invalid.
    QCOMPARE(tokens.check(valid, "menu", 8), PageTokens::Verdict::Valid);
    QCOMPARE(tokens.check(valid, "menu", 6), PageTokens::Verdict::Invalid);
}

void TestOrderDesk::outdatedPageKeepsTheChoice()
{
    // Slot 2 is gone from the new menu, slot 1 got another price.
    QStringList settings = WebTestFolder::defaultSettings();
    settings.replace(settings.indexOf("TP1=2,50"), "TP1=2,80");
    settings.replace(settings.indexOf("TP2=2,"), "TP2=0");
    // Has to be read before the settings are rewritten, because menu() would then already give the
    // new menu.
    const QByteArray oldMenu = m_desk->menu()->fingerprint().toLatin1();
    m_folder->writeSettings(settings);

    // The token added by place belongs to the new menu, so only karte is out of date.
    const auto result = place("karte=" + oldMenu + "&a1=2&a2=3&a20=abc&a19=1&platz=++Tisch++4");
    QCOMPARE(result.kind, Kind::Refused);
    QCOMPARE(result.problem, OrderProblem::MenuChanged);
    QCOMPARE(result.place, QStringLiteral("Tisch 4"));
    // Two of the four fields survive: slot 2 has no price any more and "abc" is no quantity. Slot
    // 1 stays although its price changed, since the guest sees the new price before sending again.
    QCOMPARE(result.chosen.size(), 2);
    QCOMPARE(result.chosen.at(0).slot, 1);
    QCOMPARE(result.chosen.at(0).quantity, 2);
    QCOMPARE(result.chosen.at(1).slot, 19);
    QVERIFY(m_folder->orderFiles().isEmpty());

    // The answer is the ordering form again, built from the new menu and filled with the choice
    // that was kept.
    const QByteArray page = OrderPages::resultPage(result, *m_desk->menu(), "t").html;
    QVERIFY(page.contains("Das Angebot hat sich eben geändert"));
    QVERIFY(page.contains("name=\"a1\" type=\"number\" inputmode=\"numeric\" min=\"0\" "
                          "max=\"99\" value=\"2\""));
    QVERIFY(page.contains("name=\"a19\" type=\"number\" inputmode=\"numeric\" min=\"0\" "
                          "max=\"99\" value=\"1\""));
    QVERIFY(page.contains("value=\"Tisch 4\""));
}

void TestOrderDesk::ordersAtTheLimits_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("place"); // as printed

    // 99 + 99 + 2 = 200, the largest order that is taken.
    QTest::newRow("exactly 200 units") << QByteArray("a1=99&a2=99&a19=2&platz=A") << "A";
    QTest::newRow("40 characters") << "a1=1&platz=" + QByteArray(40, 'x') << QString(40, 'x');
    // Tab and line end count as blanks: the ends are trimmed and the three blanks before the 4
    // become one, so a name cannot break the order into more lines.
    QTest::newRow("blanks in the name")
        << QByteArray("a1=1&platz=+%09+Tisch+++4%0D%0A+") << "Tisch 4";
    QTest::newRow("lowercase escapes") << QByteArray("a1=1&platz=J%c3%bcrgen") << "Jürgen";
    // The emoji takes two QChars, yet one ? is printed for it.
    QTest::newRow("emoji prints as ?")
        << QByteArray("a1=1&platz=Tisch+%F0%9F%8D%BA+4") << "Tisch ? 4";
    QTest::newRow("the last key") << QByteArray("a36=1&platz=A") << "A";
}

void TestOrderDesk::ordersAtTheLimits()
{
    QFETCH(QByteArray, body);
    QStringList settings = WebTestFolder::defaultSettings(); // with the last key priced
    // Index 0 is the line [Tasten], so both new lines fall into that section.
    settings.insert(1, QStringLiteral("TN36=Wasser"));
    settings.insert(2, QStringLiteral("TP36=1,"));
    m_folder->writeSettings(settings);
    const auto result = place(body);
    // Compared before the kind, so that a failing row shows the reason for the refusal.
    QCOMPARE(result.problem, OrderProblem::None);
    QCOMPARE(result.kind, Kind::Accepted);
    QTEST(result.ticket.place, "place");
    QCOMPARE(m_folder->orderFiles().size(), 1);
}

void TestOrderDesk::numbersGoOnAfterRestart()
{
    QCOMPARE(place("a1=1&platz=A").ticket.number, 1);
    QCOMPARE(place("a1=1&platz=B").ticket.number, 2);
    // The register printed and deleted both; the web server restarts.
    for (const QString& name : m_folder->orderFiles())
        QVERIFY(QFile::remove(m_folder->orderFolder() + u'/' + name));
    // The new desk is made before the assignment destroys the old one, so it has to go by what is
    // already stored in the folder, not by something saved at the end.
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
    // With both order files gone, the counter file is what still knows that 1 and 2 were used. The
    // next number need not be 3, because the counter is stored ahead of the numbers given out.
    const auto number = place("a1=1&platz=C").ticket.number;
    QVERIFY2(number > 2, qPrintable(QString::number(number)));
    // An order still waiting under a number that comes round again is not overwritten.
    QFile::remove(m_folder->orderFolder() + u'/' + OrderDesk::kCounterFile);
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
    // Written after the new desk exists, so a look at the folder on creation would not find it:
    // the desk has to notice the taken name when it writes.
    QVERIFY(OrderFolder::writeOrder(m_folder->orderFolder(), "Bestellung-000001.txt", "alt\r\n"));
    const auto again = place("a1=1&platz=D");
    QCOMPARE(again.kind, Kind::Accepted);
    QVERIFY(again.ticket.number != 1);
    QCOMPARE(m_folder->orderBytes("Bestellung-000001.txt"), QByteArray("alt\r\n"));
}

void TestOrderDesk::unwritableCounterRefusesOrders()
{
    // A folder in the way of the counter file: no number can be reserved, so none is given
    // out (it could come again after a restart), and no order file is written.
    const QString counter = m_folder->orderFolder() + u'/' + OrderDesk::kCounterFile;
    QVERIFY(QDir().mkdir(counter));
    // Names its token, so that the second try is the same page. This shows that a failed write
    // does not use the token up.
    const QByteArray page = "k=" + token() + "&a1=1&platz=A";
    QCOMPARE(place(page).kind, Kind::WriteFailed);
    QVERIFY(m_folder->orderFiles().isEmpty());
    // Once the counter can be written again, the same page is taken.
    QVERIFY(QDir().rmdir(counter));
    const auto taken = place(page);
    QCOMPARE(taken.kind, Kind::Accepted);
    QCOMPARE(m_folder->orderFiles().size(), 1);
    QFile stored(counter);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The stored value lies above the number given out, so a desk that starts from it cannot give
    // the same number again.
    QVERIFY(stored.readAll().trimmed().toLongLong() > taken.ticket.number);
}

void TestOrderDesk::perClientRateLimit()
{
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 3, 0});
    // Orders at 0, 1000 and 2000 ms use up the three allowed. The fourth at 5000 is refused, while
    // another client has a count of its own. At 60000 the order from 0 is a full minute old and
    // makes room again.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(place("a1=1&platz=A", "10.0.0.7", 1000 * i).kind, Kind::Accepted);
    const QByteArray refusedPage = "k=" + token(5000) + "&a1=1&platz=A";
    QCOMPARE(place(refusedPage, "10.0.0.7", 5000).kind, Kind::RateLimited);
    QCOMPARE(place("a1=1&platz=B", "10.0.0.8", 5000).kind, Kind::Accepted);
    // The same page sent again once the minute is over is taken.
    QCOMPARE(place(refusedPage, "10.0.0.7", 60000).kind, Kind::Accepted);
    // Three at first, one from the other client and the repeated page; the refused try left no
    // file.
    QCOMPARE(m_folder->orderFiles().size(), 5);
}

void TestOrderDesk::refusesWhenTooManyWait()
{
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 3});
    // The same body three times in the same millisecond makes three orders, because each call gets
    // a token of its own.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(place("a1=1&platz=A").kind, Kind::Accepted);
    const QByteArray refusedPage = "k=" + token() + "&a1=1&platz=A";
    const auto refused = place(refusedPage);
    QCOMPARE(refused.kind, Kind::TooManyWaiting);
    const auto page = OrderPages::resultPage(refused, WebMenu(), "t");
    // HTTP's "Service Unavailable": the form was in order, the desk just takes nothing more for
    // now.
    QCOMPARE(page.status, 503);
    QVERIFY(page.html.contains("Bitte an der Theke bestellen"));
    // Once the register has printed one, the next order is taken (after the next look).
    QVERIFY(QFile::remove(m_folder->orderFolder() + "/Bestellung-000001.txt"));
    // The desk does not count the files anew for each order. Sent before kWaitingRescanMs has
    // passed, this one could still meet the old count of three.
    QCOMPARE(place(refusedPage, "10.0.0.1", OrderDesk::kWaitingRescanMs).kind, Kind::Accepted);
    // 3 - 1 + 1: one printed, one added.
    QCOMPARE(m_folder->orderFiles().size(), 3);
}

void TestOrderDesk::pagesEscapeNamesAndGuestText()
{
    const WebMenu menu = *m_desk->menu();
    // Notice and place are given as text that would be markup if written out as it is. The quote
    // and > at the start of the place would end the value attribute and its tag.
    const QByteArray page =
        OrderPages::orderPage(menu, "tok", "<b>Hinweis</b>", "\"><script>").html;
    QVERIFY(page.contains("Pommes &lt;rot&gt; &amp; &quot;weiß&quot;"));
    QVERIFY(!page.contains("<rot>"));
    QVERIFY(page.contains("&lt;b&gt;Hinweis"));
    QVERIFY(page.contains("value=\"&quot;&gt;&lt;script&gt;\""));
    QVERIFY(page.contains("<h2>Getränke</h2>"));
    QVERIFY(page.contains("2,50 €"));

    // The tag has 28 characters, within the 40 allowed, and is accepted as a place. Keeping it
    // from becoming markup is thus up to the page, not to the check of the order.
    const auto result = place("a20=1&platz=%3Cimg+src%3Dx+onerror%3Dalert(1)%3E");
    QCOMPARE(result.kind, Kind::Accepted);
    const QByteArray confirmation = OrderPages::resultPage(result, menu, "t").html;
    QVERIFY(confirmation.contains("&lt;img src=x onerror=alert(1)&gt;"));
    QVERIFY(!confirmation.contains("<img"));
    QVERIFY(confirmation.contains("Bestellung Nr. 1"));
}

void TestOrderDesk::randomFormsNeverCrash()
{
    // Random bytes, and random mixes of the form's own pieces, through decoding, checking
    // and (when valid) writing: nothing may crash, every written order is whole.
    auto* random = QRandomGenerator::global();
    const QList<QByteArray> pieces{
        "a1=",  "a2=", "a19=",   "a20=", "a36=",   "platz=", "k=",  "&",        "=",
        "%",    "%2",  "%C3",    "+",    "1",      "99",     "100", "-",        "\x00",
        "\xff", "%00", "%0D%0A", "abc",  "karte=", "a",      "&&",  "%E2%80%AE"};
    const WebMenu menu = *m_desk->menu();
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        QByteArray body;
        const int n = random->bounded(24);
        for (int j = 0; j < n; ++j) {
            // Odd rounds string together pieces of real forms, which get further into the checks;
            // even rounds are plain random bytes.
            if (i % 2)
                body += pieces.at(random->bounded(pieces.size()));
            else
                body += char(random->bounded(256));
        }
        const auto fields = FormDecoding::decode(body, OrderForm::kMaxFields);
        if (fields) {
            const OrderForm form = OrderForm::check(*fields, menu);
            if (form.problem == OrderProblem::None) {
                QVERIFY(!form.place.isEmpty() && form.place.size() <= OrderForm::kMaxPlaceLength);
                // A control character, such as a line feed, would end up inside a line of the
                // order file.
                for (const QChar c : form.place)
                    QVERIFY(c.category() != QChar::Other_Control);
            }
        }
        // One body in 50 goes through the desk, 400 in all, since that works on the disk. Each
        // comes from a client name of its own.
        if (i % 50 == 0 && place(body, QString::number(i)).kind == Kind::Accepted)
            ++accepted;
    }
    for (const QString& name : m_folder->orderFiles()) {
        const QByteArray bytes = m_folder->orderBytes(name);
        QVERIFY(bytes.startsWith("Bestellung Nr. "));
        // The byte 80 is the euro sign in Windows-1252. A file cut off earlier would not end with
        // a price and a line end.
        QVERIFY(bytes.endsWith(" \x80\r\n"));
        // Equal counts mean that each line feed has its carriage return before it.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n')); // no stray line break
    }
    // One file for each accepted order, so no refused body left one behind.
    QCOMPARE(m_folder->orderFiles().size(), accepted);
}

void TestOrderDesk::crashDuringWriteLeavesNoHalfOrder()
{
    // A writer killed at a random moment of writing a large order leaves either the whole
    // order or no order file at all.
    const QByteArray order = QByteArray("1 x Bier  2,50 \x80\r\n").repeated(200000);
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 12; ++round) {
        const QString name = QStringLiteral("Bestellung-%1.txt").arg(round);
        const pid_t child = fork();
        // The child is a copy of the whole test process. _exit ends it on the spot; going on from
        // here, it would run cleanup as well and delete the folder the parent still uses.
        if (child == 0) {
            OrderFolder::writeOrder(m_folder->orderFolder(), name, order);
            _exit(0);
        }
        QTest::qWait(random->bounded(1, 40));
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing changes in the folder any more
        // when it is listed.
        int status = 0;
        ::waitpid(child, &status, 0);
        const QStringList files = m_folder->orderFiles();
        // No file is a good outcome too: the writer died before the order got its name. Once the
        // name is there, the content has to be whole.
        if (files.contains(name))
            QCOMPARE(m_folder->orderBytes(name), order);
    }
    // Looks at the files of all rounds together. What a killed writer leaves behind must not be
    // listed as *.txt, or it would show up here with too few bytes.
    for (const QString& name : m_folder->orderFiles())
        QCOMPARE(m_folder->orderBytes(name).size(), order.size());
}

QTEST_GUILESS_MAIN(TestOrderDesk)
#include "tst_orderdesk.moc"
