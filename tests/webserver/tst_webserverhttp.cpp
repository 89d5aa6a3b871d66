/*
 * Starts the real web server program for each test on a fresh temporary folder and sends it raw
 * requests, good, malformed, slow and random. init() creates the folder and then the server, and
 * cleanup() takes them down in reverse, so order numbers and files do not carry over. The
 * table-driven tests build bytes in their _data functions, send them with exchange() and compare
 * the status. Most tests end in verifyStillServing(), since surviving a bad request matters as
 * much as refusing it.
 */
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
    // QtTest calls init() and cleanup() around each data row too, so a row cannot be disturbed by
    // the one before it.
    void init();
    void cleanup();

    void servesTheOrderPageAndTakesAnOrder();
    void badRequests_data();
    void badRequests();
    void oneAnswerThenClose_data();
    void oneAnswerThenClose();
    void slowClientGetsAnErrorAndOthersAreServed();
    void slowConnectionsDoNotHoldGuests();
    void staticFilesOnlyFromTheirFolder();
    void randomRequestsDoNotBreakIt();
    void portInUseIsToldInGerman();

private:
    void verifyStillServing();

    // Held by pointer so that init() can replace it with a new, empty folder.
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
    // The server works in this folder, so it has to end before the folder is deleted.
    m_server.stop();
    m_folder.reset();
}

void TestWebServerHttp::verifyStillServing()
{
    // Checks the process first and then a new request, because a program may still run and yet
    // answer nobody.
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
    // An article name with angle brackets must arrive escaped, while the page's own tags around
    // "Bier" stay markup.
    QVERIFY(page.contains("Pommes &lt;rot&gt;"));
    QVERIFY(!page.contains("Versteckt"));

    const QByteArray answer =
        m_server.post("/bestellen", m_server.pageFields() + "&a1=2&a19=1&platz=Tisch+7");
    QCOMPARE(WebServerProcess::statusOf(answer), 200);
    QVERIFY(answer.contains("Bestellung Nr. 1"));
    // The log line is there at once, not when some buffer is full.
    QVERIFY(m_server.waitForOutput("Bestellung Nr. 1 von 127.0.0.1 angenommen."));
    QCOMPARE(m_folder->orderFiles(), QStringList{"Bestellung-000001.txt"});
    const QByteArray order = m_folder->orderBytes("Bestellung-000001.txt");
    // 0x80 is the euro sign in Windows-1252, the one-byte encoding of the order file.
    QVERIFY(order.contains("\r\n2 x Bier  5,00 \x80\r\n1 x Bratwurst  3,50 \x80\r\n"));
    QVERIFY(order.contains("Tisch/Name: Tisch 7\r\n"));
}

void TestWebServerHttp::badRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    // Counts the body itself, so the length is right in these rows and the refusal has to come
    // from the content.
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
    // No body follows: the announced length alone must be enough for the refusal.
    QTest::newRow("oversized body announced only")
        << QByteArray("POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Length: 999999999\r\n\r\n")
        << 413;
    QTest::newRow("huge header") << "GET / HTTP/1.1\r\nHost: k\r\nX-Big: " +
                                        QByteArray(20000, 'a') + "\r\n\r\n"
                                 << 400;
    QByteArray manyHeaders = "GET / HTTP/1.1\r\nHost: k\r\n";
    // These 200 short headers come to about 2 KB, far less than the huge header above, so their
    // number is what earns 431.
    for (int i = 0; i < 200; ++i)
        manyHeaders += "X-H" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("too many headers") << manyHeaders + "\r\n" << 431;
    QByteArray endlessHeaders = "GET / HTTP/1.1\r\nHost: k\r\n";
    // Here about 124 KB of headers arrive, and the limit on bytes answers with 400, not the limit
    // on their number with 431.
    for (int i = 0; i < 5000; ++i)
        endlessHeaders += "X-Header-Number-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("more header bytes than a request may have") << endlessHeaders + "\r\n" << 400;
    QTest::newRow("huge URI") << get("/?" + QByteArray(100000, 'a')) << 400;
    QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << 400;
    QTest::newRow("unknown method") << QByteArray("BREW / HTTP/1.1\r\nHost: k\r\n\r\n") << 400;
    // The next rows try to reach files outside the static folder, with plain, encoded and doubly
    // encoded dots and slashes. "%252e" decoded once is the text "%2e" and not a dot, so decoding
    // twice would open a way out.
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
    // A body of 10,011 bytes is over the size limit and gets 413. The 211 bytes of the next row
    // pass that limit and fail on the length of the name, with 400.
    QTest::newRow("10,000-character name") << post("a1=1&platz=" + QByteArray(10000, 'x')) << 413;
    QTest::newRow("200-character name") << post("a1=1&platz=" + QByteArray(200, 'x')) << 400;
    // These bodies carry no token either, yet expect 400 and not 409: the fields are checked
    // before the token.
    QTest::newRow("quantity 0") << post("a1=0" + place) << 400;
    QTest::newRow("quantity -1") << post("a1=-1" + place) << 400;
    QTest::newRow("quantity 1000") << post("a1=1000" + place) << 400;
    QTest::newRow("quantity abc") << post("a1=abc" + place) << 400;
    QTest::newRow("unknown article") << post("a33=1" + place) << 400;
    QTest::newRow("missing fields") << post("") << 400;
    QTest::newRow("missing place") << post("a1=1") << 400;
    // Not an error but a redirect, which is why badRequests() asks for an error page only from
    // status 400 up.
    QTest::newRow("form as GET") << get("/bestellen?a1=1&platz=x") << 303;
    // The length is given because the data contains zero bytes, at the first of which a plain C
    // string would end.
    QTest::newRow("TLS instead of HTTP")
        << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11) << 400;

    // Whole orders from strangers; PAGE stands for the hidden fields of a page just shown.
    const QByteArray order = "PAGE&a1=1" + place;
    // QtTest calls this function before init() has started a server, so no token exists yet. PAGE
    // and LENGTH are filled in by badRequests().
    auto postWith = [&order](const QByteArray& headers, const QByteArray& type) {
        return "POST /bestellen HTTP/1.1\r\nHost: k\r\nConnection: close\r\n" + headers +
               "Content-Type: " + type + "\r\nContent-Length: LENGTH\r\n\r\n" + order;
    };
    const QByteArray form = "application/x-www-form-urlencoded";
    // Apart from its headers each of these orders is complete and has genuine hidden fields, so
    // the refusal can only come from the headers.
    QTest::newRow("form of another website")
        << postWith("Origin: http://evil.example\r\n", form) << 403;
    QTest::newRow("from a sandboxed frame") << postWith("Origin: null\r\n", form) << 403;
    QTest::newRow("cross-site by fetch metadata")
        << postWith("Sec-Fetch-Site: cross-site\r\n", form) << 403;
    // A neighbouring host under the same site counts as foreign too: "k.evil.example" is not "k".
    QTest::newRow("same site, other host")
        << postWith("Sec-Fetch-Site: same-site\r\nOrigin: http://k.evil.example\r\n", form) << 403;
    QTest::newRow("as text/plain") << postWith("", "text/plain") << 415;
    // Quantity and place are valid here and in the next row, so 409 is due to the token alone.
    QTest::newRow("invented token") << post("k=" + QByteArray(60, 'a') + "&a1=1" + place) << 409;
    QTest::newRow("no token") << post("a1=1" + place) << 409;
}

void TestWebServerHttp::badRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    if (request.contains("PAGE")) {
        // The hidden fields go in before the body is measured, since they change its size. LENGTH
        // stands in the headers, so replacing it afterwards leaves the count correct.
        request.replace("PAGE", m_server.pageFields());
        const qsizetype body = request.indexOf("\r\n\r\n") + 4;
        request.replace("LENGTH", QByteArray::number(request.size() - body));
    }
    const QByteArray answer = m_server.exchange(request);
    QCOMPARE(WebServerProcess::statusOf(answer), status);
    if (status >= 400)
        QVERIFY2(answer.contains("<!DOCTYPE html>") && answer.contains("lang=\"de\""),
                 answer.left(300).constData());
    // This text would show that the contents of the settings file had got into an answer.
    QVERIFY(!answer.contains("[Tasten]"));
    QVERIFY(m_folder->orderFiles().isEmpty());
    verifyStillServing();
}

void TestWebServerHttp::oneAnswerThenClose_data()
{
    // A request the server cannot frame surely, followed by a second one on the same
    // connection: one error page, then the connection ends, so that the stranger's bytes
    // make no second answer and no one reads the rest as a request.
    QTest::addColumn<QByteArray>("request");
    // Valid on its own, so a server that read on after the error would answer it and raise the
    // count to two.
    const QByteArray second = "GET / HTTP/1.1\r\nHost: k\r\n\r\n";
    const QByteArray head = "POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Type: "
                            "application/x-www-form-urlencoded\r\n";
    // "ZZ" is not a hexadecimal chunk size, so the end of the body cannot be found.
    QTest::newRow("malformed chunk")
        << head + "Transfer-Encoding: chunked\r\n\r\nZZ\r\na1=1\r\n0\r\n\r\n" + second;
    // Taking 4 would end the body after "a1=1", while taking 40 would swallow the following
    // request as form data.
    QTest::newRow("two different lengths")
        << head + "Content-Length: 4\r\nContent-Length: 40\r\n\r\na1=1" + second;
    QTest::newRow("length and chunks")
        << head + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n4\r\na1=1\r\n0\r\n\r\n" +
               second;
    // A lenient number parser would stop at the letters and take this as 3.
    QTest::newRow("length not a number")
        << head + "Content-Length: 3abc\r\n\r\na1=1&platz=T" + second;
    // The length fits the four bytes "a1=1", yet the Transfer-Encoding line must still lead to a
    // refusal.
    QTest::newRow("chunks after another coding")
        << head + "Transfer-Encoding: gzip, chunked\r\nContent-Length: 4\r\n\r\na1=1" + second;
    QByteArray garbage;
    // Twenty bad requests and a good one arrive together; the first alone may be answered.
    for (int i = 0; i < 20; ++i)
        garbage += "GARBAGE " + QByteArray::number(i) + "\r\n\r\n";
    QTest::newRow("many bad requests at once") << garbage + second;
}

void TestWebServerHttp::oneAnswerThenClose()
{
    QFETCH(QByteArray, request);
    const QByteArray answer = m_server.exchange(request, 8000, true);
    // Counts status lines. In a request line "HTTP/1.1" is followed by a line break and not a
    // space, so quoted request text would not count.
    QCOMPARE(answer.count("HTTP/1.1 "), 1);
    QCOMPARE(WebServerProcess::statusOf(answer), 400);
    QVERIFY(answer.contains("lang=\"de\""));
    QVERIFY(m_folder->orderFiles().isEmpty());
    verifyStillServing();
}

void TestWebServerHttp::slowClientGetsAnErrorAndOthersAreServed()
{
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port));
    QVERIFY(slow.waitForConnected(3000));
    // 7 of the 40 announced body bytes are sent, so the server is left waiting for the other 33.
    slow.write("POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Length: 40\r\n\r\na1=1&pl");
    // No event loop runs here, so waiting is what gets the bytes out of the socket's buffer.
    QVERIFY(slow.waitForBytesWritten(3000));
    // Others are served while the slow one dawdles.
    verifyStillServing();
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    // Reads in short steps until the server closes. The loop may last longer than the 12 seconds
    // allowed below, so a late cut-off fails the check instead of looking like success.
    while (timer.elapsed() < 15000 && slow.state() == QAbstractSocket::ConnectedState) {
        slow.waitForReadyRead(200);
        answer += slow.readAll();
    }
    // Picks up bytes that arrived together with the close.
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
    // waitForDisconnected() also returns false when the connection has already ended, so the state
    // is looked at as well.
    QVERIFY(silent.waitForDisconnected(15000) || silent.state() != QAbstractSocket::ConnectedState);
    QVERIFY(timer.elapsed() < 12000);
    verifyStillServing();
}

void TestWebServerHttp::slowConnectionsDoNotHoldGuests()
{
    // A stranger opens a few hundred connections and sends a byte now and then; guests
    // still get the page at once, and each slow one gets "408" after the request time.
    m_server.stop();
    // Two seconds of request time keep the test short. The server is started again here, so its
    // port is read from m_server afterwards.
    QVERIFY(m_server.start({QStringLiteral("/Root=\"%1\"").arg(m_folder->root()),
                            "/Bind=\"127.0.0.1\"", "/RequestTimeout=2"}));
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 300; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port));
    }
    for (auto& socket : slow) {
        QVERIFY(socket->waitForConnected(3000));
        // The header line is left open. The bytes sent later only lengthen its value, so the
        // request never becomes complete.
        socket->write("GET / HTTP/1.1\r\nHost: k\r\nX-a: ");
    }
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 3; ++round) {
        for (auto& socket : slow) {
            socket->write("b");
            socket->flush();
        }
        QTest::qWait(300);
        const QByteArray page = m_server.get("/");
        QCOMPARE(WebServerProcess::statusOf(page), 200);
    }
    // The three pauses take 900 ms, which leaves 1900 ms for the writes and page requests. That is
    // just under the request time of two seconds, so a guest who had to wait for a slow connection
    // to expire would break the limit.
    QVERIFY2(timer.elapsed() < 1900 + 3 * 300, "guests waited behind the slow connections");
    int timedOut = 0;
    for (auto& socket : slow) {
        QByteArray answer;
        // The timer is shared, so ten seconds is the limit for the 300 sockets together and not
        // for each.
        while (timer.elapsed() < 10000 && !WebServerProcess::isComplete(answer)) {
            socket->waitForReadyRead(50);
            answer += socket->readAll();
        }
        if (WebServerProcess::statusOf(answer) == 408 && answer.contains("Zeitüberschreitung"))
            ++timedOut;
    }
    QCOMPARE(timedOut, int(slow.size()));
    // The two-second limits have to run side by side; one after another they would take 600
    // seconds.
    QVERIFY(timer.elapsed() < 6000);
    verifyStillServing();
}

void TestWebServerHttp::staticFilesOnlyFromTheirFolder()
{
    // init() has already started the server, so it must find files that are added while it runs.
    const QString folder = m_folder->root() + "/static";
    QVERIFY(QDir().mkpath(folder));
    QFile logo(folder + "/logo.png");
    QVERIFY(logo.open(QIODevice::WriteOnly));
    logo.write("\x89PNG\r\n\x1a\nfake");
    // Closing writes the buffered bytes to disk, before the file is copied and requested.
    logo.close();
    // The link has a permitted ending but leads out of the folder, the copy lies inside but has an
    // ending that is not served, and the third file is an image whose name begins with a dot.
    QVERIFY(QFile::link(m_folder->settingsFile(), folder + "/escape.png"));
    QVERIFY(QFile::copy(m_folder->settingsFile(), folder + "/copy.ini"));
    QVERIFY(QFile::copy(folder + "/logo.png", folder + "/.hidden.png"));

    const QByteArray served = m_server.get("/static/logo.png");
    QCOMPARE(WebServerProcess::statusOf(served), 200);
    QVERIFY(served.contains("Content-Type: image/png"));
    // Comparing the raw bytes, with their line breaks and the 0x1A, shows that the file is sent
    // without any text conversion.
    QVERIFY(served.endsWith("\x89PNG\r\n\x1a\nfake"));
    // Many ranges get the file once, whole.
    QByteArray ranges = "bytes=0-1";
    // Each "0-" asks for the whole file, so granting them one by one would send it a thousand
    // times.
    for (int i = 0; i < 1000; ++i)
        ranges += ",0-";
    const QByteArray whole = m_server.exchange(
        "GET /static/logo.png HTTP/1.1\r\nHost: k\r\nRange: " + ranges + "\r\n\r\n");
    QCOMPARE(WebServerProcess::statusOf(whole), 200);
    // The blank line before the image bytes ties them to the end of the headers, so nothing can
    // stand between and the file is there just once.
    QVERIFY(whole.endsWith("\r\n\r\n\x89PNG\r\n\x1a\nfake"));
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
        "GET /static/logo.png HTTP/1.1\r\nRange: bytes=0-1,5-9\r\nHost: k\r\n\r\n",
        "POST /bestellen HTTP/1.1\r\nHost: k\r\nOrigin: http://k\r\nSec-Fetch-Site: "
        "same-origin\r\nContent-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
        "Content-Length: 16\r\n\r\na1=1&platz=T7&k="};
    // This generator is seeded anew for each run, so the requests differ every time.
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 300; ++i) {
        QByteArray request = seeds.at(random->bounded(seeds.size()));
        // The upper bound is excluded, so a request gets one to seven changes.
        const int mutations = random->bounded(1, 8);
        for (int m = 0; m < mutations; ++m) {
            const int at = random->bounded(request.size());
            switch (random->bounded(4)) {
            case 0:
                request[at] = char(random->bounded(256));
                break;
            case 1:
                // Inserts a run of up to 299 copies of one random byte.
                request.insert(at, QByteArray(random->bounded(1, 300), char(random->bounded(256))));
                break;
            case 2:
                request.remove(at, random->bounded(1, 10));
                break;
            default:
                // Adds a null byte and an invalid UTF-8 byte as escapes, a stray percent sign, and
                // a blank line that can end the headers early.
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
        // The answer is not looked at, since a random request may rightly get any status. A short
        // wait gives the server time to react, then the connection is dropped without ceremony.
        socket.waitForReadyRead(50);
        socket.abort();
        // The failure message holds the request percent-encoded, so that it can be sent again by
        // hand.
        QVERIFY2(m_server.isRunning(), request.toPercentEncoding().constData());
    }
    verifyStillServing();
    // A changed request may still be a valid order. Whatever files came of it must at least begin
    // like an order.
    for (const QString& name : m_folder->orderFiles())
        QVERIFY(m_folder->orderBytes(name).startsWith("Bestellung Nr. "));
}

void TestWebServerHttp::portInUseIsToldInGerman()
{
    WebServerProcess second;
    // The second server gets the port that the first one is using, so its start has to fail.
    QVERIFY(!second.start({QStringLiteral("/Root=\"%1\"").arg(m_folder->root()),
                           "/Bind=\"127.0.0.1\"", QStringLiteral("/Port=%1").arg(m_server.port)}));
    // The state is asked first, because waitForFinished() returns false for a process that has
    // already ended.
    QVERIFY(second.process.state() == QProcess::NotRunning || second.process.waitForFinished(5000));
    QVERIFY(second.process.exitCode() != 0);
    const QString message = QString::fromLocal8Bit(second.process.readAllStandardError());
    // The message must name the port in question and say in German that it is taken.
    QVERIFY2(message.contains(QStringLiteral("Port %1").arg(m_server.port)) &&
                 message.contains(QStringLiteral("belegt")),
             qPrintable(message));
    // The failed start must not have disturbed the server that holds the port.
    verifyStillServing();
}

QTEST_GUILESS_MAIN(TestWebServerHttp)
#include "tst_webserverhttp.moc"
