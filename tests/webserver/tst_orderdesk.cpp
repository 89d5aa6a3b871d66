#include "WebTestFolder.h"
#include "web/OrderFolder.h"
#include "webserver/FormDecoding.h"
#include "webserver/OrderDesk.h"
#include "webserver/OrderPages.h"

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
    void numbersGoOnAfterRestart();
    void perClientRateLimit();
    void refusesWhenTooManyWait();
    void pagesEscapeNamesAndGuestText();
    void randomFormsNeverCrash();
    void crashDuringWriteLeavesNoHalfOrder();

private:
    OrderDesk::Result place(const QByteArray& body, const QString& client = "10.0.0.1",
                            std::int64_t ms = 0);

    std::unique_ptr<WebTestFolder> m_folder;
    std::unique_ptr<OrderDesk> m_desk;
    const QDateTime m_time{QDate(2026, 12, 16), QTime(18, 42, 7)};
};

void TestOrderDesk::init()
{
    m_folder = std::make_unique<WebTestFolder>();
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
}

void TestOrderDesk::cleanup()
{
    m_desk.reset();
    m_folder.reset();
}

OrderDesk::Result TestOrderDesk::place(const QByteArray& body, const QString& client,
                                       std::int64_t ms)
{
    return m_desk->place(body, client, m_time, ms);
}

void TestOrderDesk::formDecoding_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("decoded"); // name=value after decoding

    QTest::newRow("plain") << QByteArray("a1=2&platz=Tisch+4") << true
                           << QStringList{"a1=2", "platz=Tisch 4"};
    QTest::newRow("percent, UTF-8")
        << QByteArray("platz=J%C3%BCrgen%20%26%3D") << true << QStringList{"platz=Jürgen &="};
    QTest::newRow("empty pieces skipped") << QByteArray("&a1=1&&") << true << QStringList{"a1=1"};
    QTest::newRow("no value") << QByteArray("a1") << true << QStringList{"a1="};
    QTest::newRow("empty body") << QByteArray() << true << QStringList();
    QTest::newRow("lone percent") << QByteArray("platz=100%") << false << QStringList();
    QTest::newRow("short escape") << QByteArray("platz=%4") << false << QStringList();
    QTest::newRow("bad hex") << QByteArray("platz=%zz") << false << QStringList();
    QTest::newRow("invalid UTF-8 becomes a replacement")
        << QByteArray("platz=%FF") << true << QStringList{QStringLiteral("platz=\uFFFD")};
    QTest::newRow("too many fields")
        << QByteArray("x=1").repeated(1) + QByteArray("&x=1").repeated(60) << false
        << QStringList();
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
    QCOMPARE(menu.find(2)->color, QStringLiteral("#FFFF80"));
    QCOMPARE(menu.find(19)->textColor, QStringLiteral("#FFFFFF")); // dark blue key
    QCOMPARE(menu.find(20)->color, WebMenu::kDefaultColor);        // unreadable colour
    QCOMPARE(menu.find(19)->priceUnits, 35000);

    // Read fresh: a changed price is on the next page, and changes the fingerprint.
    const QString before = menu.fingerprint();
    QStringList settings = WebTestFolder::defaultSettings();
    settings.replace(settings.indexOf("TP1=2,50"), "TP1=2,80");
    m_folder->writeSettings(settings);
    QCOMPARE(m_desk->menu()->find(1)->priceUnits, 28000);
    QVERIFY(m_desk->menu()->fingerprint() != before);
}

void TestOrderDesk::orderFileBytes()
{
    const QByteArray body =
        "k=abc&karte=" + m_desk->menu()->fingerprint().toLatin1() +
        "&a1=2&a2=0&a19=1&a20=3&platz=" +
        QByteArray("J\xC3\xBCrgen \xE2\x80\x93\tTisch 4 \xF0\x9F\x8D\xBA").toPercentEncoding();
    const auto result = place(body);
    QCOMPARE(result.kind, Kind::Accepted);
    QCOMPARE(result.ticket.number, 1);
    QCOMPARE(m_folder->orderFiles(), QStringList{"Bestellung-000001.txt"});

    QFile fixture(qEnvironmentVariable("TOVI_TEST_FIXTURES") + "/web-order.txt");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(m_folder->orderBytes("Bestellung-000001.txt"), fixture.readAll());
}

void TestOrderDesk::badOrdersWriteNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<OrderProblem>("problem");

    const QByteArray place = "&platz=Tisch+4";
    QTest::newRow("quantity 0 only") << "a1=0" + place << OrderProblem::NothingChosen;
    QTest::newRow("quantity -1") << "a1=-1" + place << OrderProblem::BadQuantity;
    QTest::newRow("quantity 1000") << "a1=1000" + place << OrderProblem::TooManyOfOne;
    QTest::newRow("quantity 100") << "a1=100" + place << OrderProblem::TooManyOfOne;
    QTest::newRow("quantity abc") << "a1=abc" + place << OrderProblem::BadQuantity;
    QTest::newRow("quantity 1.5") << "a1=1.5" + place << OrderProblem::BadQuantity;
    QTest::newRow("quantity with blank") << "a1=+2" + place << OrderProblem::BadQuantity;
    QTest::newRow("unknown article 99") << "a99=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("hidden article") << "a3=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("unpriced article") << "a5=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("article 0") << "a0=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("leading zero slot") << "a01=1" + place << OrderProblem::UnknownArticle;
    QTest::newRow("unknown field") << "a1=1&admin=1" + place << OrderProblem::Malformed;
    QTest::newRow("repeated field") << "a1=1&a1=5" + place << OrderProblem::Malformed;
    QTest::newRow("bad escape") << QByteArray("a1=1&platz=%G0") << OrderProblem::Malformed;
    QTest::newRow("bad token") << "a1=1&k=%3Cscript%3E" + place << OrderProblem::Malformed;
    QTest::newRow("missing place") << QByteArray("a1=1") << OrderProblem::PlaceMissing;
    QTest::newRow("blank place") << QByteArray("a1=1&platz=+%09%0D%0A+")
                                 << OrderProblem::PlaceMissing;
    QTest::newRow("10,000-character name")
        << "a1=1&platz=" + QByteArray(10000, 'x') << OrderProblem::PlaceTooLong;
    QTest::newRow("41 characters")
        << "a1=1&platz=" + QByteArray(41, 'x') << OrderProblem::PlaceTooLong;
    QTest::newRow("missing everything") << QByteArray() << OrderProblem::NothingChosen;
    QTest::newRow("too many units") << "a1=99&a2=99&a19=5" + place << OrderProblem::TooLarge;
    QTest::newRow("outdated page")
        << "karte=0123456789abcdef&a1=1" + place << OrderProblem::MenuChanged;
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
    const QByteArray body = "k=t0k3n&a1=1&platz=Tisch+4";
    const auto first = place(body);
    const auto second = place(body);
    QCOMPARE(first.kind, Kind::Accepted);
    QCOMPARE(second.kind, Kind::Accepted);
    QCOMPARE(second.ticket.number, first.ticket.number);
    QCOMPARE(m_folder->orderFiles().size(), 1);
    // A refused page sent again after correcting it is taken.
    QCOMPARE(place("k=other&a1=1").problem, OrderProblem::PlaceMissing);
    QCOMPARE(place("k=other&a1=1&platz=Anna").kind, Kind::Accepted);
    QCOMPARE(m_folder->orderFiles().size(), 2);
}

void TestOrderDesk::numbersGoOnAfterRestart()
{
    QCOMPARE(place("a1=1&platz=A").ticket.number, 1);
    QCOMPARE(place("a1=1&platz=B").ticket.number, 2);
    // The register printed and deleted both; the web server restarts.
    for (const QString& name : m_folder->orderFiles())
        QVERIFY(QFile::remove(m_folder->orderFolder() + u'/' + name));
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
    const auto number = place("a1=1&platz=C").ticket.number;
    QVERIFY2(number > 2, qPrintable(QString::number(number)));
    // An order still waiting under a number that comes round again is not overwritten.
    QFile::remove(m_folder->orderFolder() + u'/' + OrderDesk::kCounterFile);
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 0});
    QVERIFY(OrderFolder::writeOrder(m_folder->orderFolder(), "Bestellung-000001.txt", "alt\r\n"));
    const auto again = place("a1=1&platz=D");
    QCOMPARE(again.kind, Kind::Accepted);
    QVERIFY(again.ticket.number != 1);
    QCOMPARE(m_folder->orderBytes("Bestellung-000001.txt"), QByteArray("alt\r\n"));
}

void TestOrderDesk::perClientRateLimit()
{
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 3, 0});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(place("a1=1&platz=A", "10.0.0.7", 1000 * i).kind, Kind::Accepted);
    QCOMPARE(place("a1=1&platz=A", "10.0.0.7", 5000).kind, Kind::RateLimited);
    QCOMPARE(place("a1=1&platz=B", "10.0.0.8", 5000).kind, Kind::Accepted);
    QCOMPARE(place("a1=1&platz=A", "10.0.0.7", 60000).kind, Kind::Accepted);
    QCOMPARE(m_folder->orderFiles().size(), 5);
}

void TestOrderDesk::refusesWhenTooManyWait()
{
    m_desk = std::make_unique<OrderDesk>(
        OrderDesk::Config{m_folder->settingsFile(), m_folder->orderFolder(), 0, 3});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(place("a1=1&platz=A").kind, Kind::Accepted);
    const auto refused = place("a1=1&platz=A");
    QCOMPARE(refused.kind, Kind::TooManyWaiting);
    const auto page = OrderPages::resultPage(refused, WebMenu(), "t");
    QCOMPARE(page.status, 503);
    QVERIFY(page.html.contains("Bitte an der Theke bestellen"));
    // Once the register has printed one, the next order is taken (after the next look).
    QVERIFY(QFile::remove(m_folder->orderFolder() + "/Bestellung-000001.txt"));
    QCOMPARE(place("a1=1&platz=A", "10.0.0.1", OrderDesk::kWaitingRescanMs).kind, Kind::Accepted);
    QCOMPARE(m_folder->orderFiles().size(), 3);
}

void TestOrderDesk::pagesEscapeNamesAndGuestText()
{
    const WebMenu menu = *m_desk->menu();
    const QByteArray page =
        OrderPages::orderPage(menu, "tok", "<b>Hinweis</b>", "\"><script>").html;
    QVERIFY(page.contains("Pommes &lt;rot&gt; &amp; &quot;weiß&quot;"));
    QVERIFY(!page.contains("<rot>"));
    QVERIFY(page.contains("&lt;b&gt;Hinweis"));
    QVERIFY(page.contains("value=\"&quot;&gt;&lt;script&gt;\""));
    QVERIFY(page.contains("<h2>Getränke</h2>"));
    QVERIFY(page.contains("2,50 €"));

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
                for (const QChar c : form.place)
                    QVERIFY(c.category() != QChar::Other_Control);
            }
        }
        if (i % 50 == 0 && place(body, QString::number(i)).kind == Kind::Accepted)
            ++accepted;
    }
    for (const QString& name : m_folder->orderFiles()) {
        const QByteArray bytes = m_folder->orderBytes(name);
        QVERIFY(bytes.startsWith("Bestellung Nr. "));
        QVERIFY(bytes.endsWith(" \x80\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n')); // no stray line break
    }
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
        if (child == 0) {
            OrderFolder::writeOrder(m_folder->orderFolder(), name, order);
            _exit(0);
        }
        QTest::qWait(random->bounded(1, 40));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QStringList files = m_folder->orderFiles();
        if (files.contains(name))
            QCOMPARE(m_folder->orderBytes(name), order);
    }
    for (const QString& name : m_folder->orderFiles())
        QCOMPARE(m_folder->orderBytes(name).size(), order.size());
}

QTEST_GUILESS_MAIN(TestOrderDesk)
#include "tst_orderdesk.moc"
