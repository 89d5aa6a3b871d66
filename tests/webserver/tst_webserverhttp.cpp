#include "WebServerProcess.h"
#include "WebTestFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtTest>

// The web server program over real sockets: what strangers on the Wi-Fi may send it.
class TestWebServerHttp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void servesTheOrderPageAndTakesAnOrder();
    void badRequests_data();
    void badRequests();
    void slowClientGetsAnErrorAndOthersAreServed();
    void staticFilesOnlyFromTheirFolder();
    void randomRequestsDoNotBreakIt();
    void portInUseIsToldInGerman();

private:
    void verifyStillServing();

    std::unique_ptr<WebTestFolder> m_folder;
    WebServerProcess m_server;
};

void TestWebServerHttp::init()
{
    m_folder = std::make_unique<WebTestFolder>();
    QVERIFY(
        m_server.start({QStringLiteral("/Root=\"%1\"").arg(m_folder->root()), "/Start",
                        "/Minimized", "/Bind=\"127.0.0.1\"", "/NoConfirm=true", "/OrderRate=0"}));
}

void TestWebServerHttp::cleanup()
{
    m_server.stop();
    m_folder.reset();
}

void TestWebServerHttp::verifyStillServing()
{
    QVERIFY(m_server.isRunning());
    const QByteArray page = m_server.get("/");
    QCOMPARE(WebServerProcess::statusOf(page), 200);
    QVERIFY(page.contains("Bestellen"));
}

void TestWebServerHttp::servesTheOrderPageAndTakesAnOrder()
{
    const QByteArray page = m_server.get("/");
    QCOMPARE(WebServerProcess::statusOf(page), 200);
    QVERIFY(page.contains("text/html; charset=utf-8"));
    QVERIFY(page.contains("Content-Security-Policy"));
    QVERIFY(page.contains("<b>Bier</b>"));
    QVERIFY(page.contains("Pommes &lt;rot&gt;"));
    QVERIFY(!page.contains("Versteckt"));

    const QByteArray answer = m_server.post("/bestellen", "a1=2&a19=1&platz=Tisch+7");
    QCOMPARE(WebServerProcess::statusOf(answer), 200);
    QVERIFY(answer.contains("Bestellung Nr. 1"));
    QCOMPARE(m_folder->orderFiles(), QStringList{"Bestellung-000001.txt"});
    const QByteArray order = m_folder->orderBytes("Bestellung-000001.txt");
    QVERIFY(order.contains("\r\n2 x Bier  5,00 \x80\r\n1 x Bratwurst  3,50 \x80\r\n"));
    QVERIFY(order.contains("Tisch/Name: Tisch 7\r\n"));
}

void TestWebServerHttp::badRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    auto post = [](const QByteArray& body) {
        return "POST /bestellen HTTP/1.1\r\nHost: k\r\nConnection: close\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    auto get = [](const QByteArray& path) {
        return "GET " + path + " HTTP/1.1\r\nHost: k\r\nConnection: close\r\n\r\n";
    };
    const QByteArray place = "&platz=Tisch+1";

    QTest::newRow("oversized body") << post("a1=1&platz=" + QByteArray(100000, 'x')) << 413;
    QTest::newRow("oversized body announced only")
        << QByteArray("POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Length: 999999999\r\n\r\n")
        << 413;
    QTest::newRow("huge header") << "GET / HTTP/1.1\r\nHost: k\r\nX-Big: " +
                                        QByteArray(20000, 'a') + "\r\n\r\n"
                                 << 400;
    QByteArray manyHeaders = "GET / HTTP/1.1\r\nHost: k\r\n";
    for (int i = 0; i < 200; ++i)
        manyHeaders += "X-H" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("too many headers") << manyHeaders + "\r\n" << 431;
    QByteArray endlessHeaders = "GET / HTTP/1.1\r\nHost: k\r\n";
    for (int i = 0; i < 5000; ++i)
        endlessHeaders += "X-Header-Number-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("more header bytes than a request may have") << endlessHeaders + "\r\n" << 400;
    QTest::newRow("huge URI") << get("/?" + QByteArray(100000, 'a')) << 400;
    QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << 400;
    QTest::newRow("unknown method") << QByteArray("BREW / HTTP/1.1\r\nHost: k\r\n\r\n") << 400;
    QTest::newRow("../ to the settings file") << get("/../TOVI-Kasse.ini") << 404;
    QTest::newRow("settings file by name") << get("/TOVI-Kasse.ini") << 404;
    QTest::newRow("encoded ../") << get("/%2e%2e/TOVI-Kasse.ini") << 404;
    QTest::newRow("static ../") << get("/static/../../TOVI-Kasse.ini") << 404;
    QTest::newRow("static encoded ../") << get("/static/..%2f..%2fTOVI-Kasse.ini") << 404;
    QTest::newRow("static encoded dots and slash")
        << get("/static/%2e%2e%2f%2e%2e%2fTOVI-Kasse.ini") << 404;
    QTest::newRow("static double encoded") << get("/static/%252e%252e%252fTOVI-Kasse.ini") << 404;
    QTest::newRow("static backslash") << get("/static/..%5c..%5cTOVI-Kasse.ini") << 404;
    QTest::newRow("static folder listing") << get("/static/") << 404;
    QTest::newRow("order folder") << get("/Bestellungen/") << 404;
    QTest::newRow("the program itself") << get("/Webserver.exe") << 404;
    QTest::newRow("10,000-character name") << post("a1=1&platz=" + QByteArray(10000, 'x')) << 413;
    QTest::newRow("200-character name") << post("a1=1&platz=" + QByteArray(200, 'x')) << 400;
    QTest::newRow("quantity 0") << post("a1=0" + place) << 400;
    QTest::newRow("quantity -1") << post("a1=-1" + place) << 400;
    QTest::newRow("quantity 1000") << post("a1=1000" + place) << 400;
    QTest::newRow("quantity abc") << post("a1=abc" + place) << 400;
    QTest::newRow("unknown article") << post("a33=1" + place) << 400;
    QTest::newRow("missing fields") << post("") << 400;
    QTest::newRow("missing place") << post("a1=1") << 400;
    QTest::newRow("form as GET") << get("/bestellen?a1=1&platz=x") << 303;
}

void TestWebServerHttp::badRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const QByteArray answer = m_server.exchange(request);
    QCOMPARE(WebServerProcess::statusOf(answer), status);
    if (status >= 400)
        QVERIFY2(answer.contains("<!DOCTYPE html>") && answer.contains("lang=\"de\""),
                 answer.left(300).constData());
    QVERIFY(!answer.contains("[Tasten]"));
    QVERIFY(m_folder->orderFiles().isEmpty());
    verifyStillServing();
}

void TestWebServerHttp::slowClientGetsAnErrorAndOthersAreServed()
{
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port));
    QVERIFY(slow.waitForConnected(3000));
    slow.write("POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Length: 40\r\n\r\na1=1&pl");
    QVERIFY(slow.waitForBytesWritten(3000));
    // Others are served while the slow one dawdles.
    verifyStillServing();
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    while (timer.elapsed() < 15000 && slow.state() == QAbstractSocket::ConnectedState) {
        slow.waitForReadyRead(200);
        answer += slow.readAll();
    }
    answer += slow.readAll();
    QVERIFY2(timer.elapsed() < 12000, "the slow client was not cut off in time");
    QVERIFY(WebServerProcess::statusOf(answer) >= 400);
    QVERIFY(answer.contains("<!DOCTYPE html>"));
    QVERIFY(m_folder->orderFiles().isEmpty());

    // A request line that never ends is cut off too.
    QTcpSocket silent;
    silent.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port));
    QVERIFY(silent.waitForConnected(3000));
    silent.write("GET /");
    timer.restart();
    QVERIFY(silent.waitForDisconnected(15000) || silent.state() != QAbstractSocket::ConnectedState);
    QVERIFY(timer.elapsed() < 12000);
    verifyStillServing();
}

void TestWebServerHttp::staticFilesOnlyFromTheirFolder()
{
    const QString folder = m_folder->root() + "/static";
    QVERIFY(QDir().mkpath(folder));
    QFile logo(folder + "/logo.png");
    QVERIFY(logo.open(QIODevice::WriteOnly));
    logo.write("\x89PNG\r\n\x1a\nfake");
    logo.close();
    QVERIFY(QFile::link(m_folder->settingsFile(), folder + "/escape.png"));
    QVERIFY(QFile::copy(m_folder->settingsFile(), folder + "/copy.ini"));
    QVERIFY(QFile::copy(folder + "/logo.png", folder + "/.hidden.png"));

    const QByteArray served = m_server.get("/static/logo.png");
    QCOMPARE(WebServerProcess::statusOf(served), 200);
    QVERIFY(served.contains("Content-Type: image/png"));
    QVERIFY(served.endsWith("\x89PNG\r\n\x1a\nfake"));
    for (const char* path : {"/static/escape.png", "/static/copy.ini", "/static/.hidden.png",
                             "/static/logo.png/", "/static/nothing.png"}) {
        const QByteArray answer = m_server.get(QString::fromLatin1(path));
        QVERIFY2(WebServerProcess::statusOf(answer) == 404, path);
        QVERIFY(!answer.contains("[Tasten]"));
    }
}

void TestWebServerHttp::randomRequestsDoNotBreakIt()
{
    // Mutations of real requests, and plain noise, each on its own connection.
    const QList<QByteArray> seeds{
        "GET / HTTP/1.1\r\nHost: k\r\n\r\n",
        "POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Type: application/x-www-form-"
        "urlencoded\r\nContent-Length: 20\r\n\r\na1=2&a19=1&platz=T7",
        "POST /bestellen HTTP/1.1\r\nHost: k\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\na1=1&\r\n0\r\n\r\n",
        "GET /static/logo.png HTTP/1.1\r\nRange: bytes=0-1,5-9\r\nHost: k\r\n\r\n"};
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 300; ++i) {
        QByteArray request = seeds.at(random->bounded(seeds.size()));
        const int mutations = random->bounded(1, 8);
        for (int m = 0; m < mutations; ++m) {
            const int at = random->bounded(request.size());
            switch (random->bounded(4)) {
            case 0:
                request[at] = char(random->bounded(256));
                break;
            case 1:
                request.insert(at, QByteArray(random->bounded(1, 300), char(random->bounded(256))));
                break;
            case 2:
                request.remove(at, random->bounded(1, 10));
                break;
            default:
                request.insert(at, "%00%ff\r\n:%\r\n\r\n");
            }
        }
        if (i % 10 == 0)
            request.resize(random->bounded(1, 200));
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port));
        QVERIFY(socket.waitForConnected(3000));
        socket.write(request);
        socket.waitForBytesWritten(1000);
        socket.waitForReadyRead(50);
        socket.abort();
        QVERIFY2(m_server.isRunning(), request.toPercentEncoding().constData());
    }
    verifyStillServing();
    for (const QString& name : m_folder->orderFiles())
        QVERIFY(m_folder->orderBytes(name).startsWith("Bestellung Nr. "));
}

void TestWebServerHttp::portInUseIsToldInGerman()
{
    WebServerProcess second;
    QVERIFY(!second.start({QStringLiteral("/Root=\"%1\"").arg(m_folder->root()),
                           "/Bind=\"127.0.0.1\"", QStringLiteral("/Port=%1").arg(m_server.port)}));
    QVERIFY(second.process.state() == QProcess::NotRunning || second.process.waitForFinished(5000));
    QVERIFY(second.process.exitCode() != 0);
    const QString message = QString::fromLocal8Bit(second.process.readAllStandardError());
    QVERIFY2(message.contains(QStringLiteral("Port %1").arg(m_server.port)) &&
                 message.contains(QStringLiteral("belegt")),
             qPrintable(message));
    verifyStillServing();
}

QTEST_GUILESS_MAIN(TestWebServerHttp)
#include "tst_webserverhttp.moc"
