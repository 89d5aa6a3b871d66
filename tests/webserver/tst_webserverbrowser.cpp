/*
 * Runs chromedriver as a child process, opens one headless Chromium session through it and places
 * an order on a web server started for the test. initTestCase() must fill m_driverPort and
 * m_session first, because the helpers build their URLs from them. Helper calls go through
 * command(), which blocks in a local event loop until the reply is there. The result is checked
 * twice, in the browser's page and in the order file on disk, while 1,100 unfinished requests stay
 * open on the same server.
 */
#include "WebServerProcess.h"
#include "WebTestFolder.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sys/resource.h>
#include <vector>

// A guest's phone: headless Chromium, driven through chromedriver's WebDriver protocol,
// orders on the real web server program.
class TestWebServerBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void guestOrdersFromAPhone();

private:
    QJsonValue command(const QByteArray& method, const QString& path,
                       const QJsonObject& body = QJsonObject());
    QString element(const QString& css);
    void click(const QString& css);
    void screenshot(const QString& name);

    QProcess m_driver;
    int m_driverPort = 0;
    QString m_session;
    QTemporaryDir m_profile;
    QNetworkAccessManager m_network;
};

void TestWebServerBrowser::initTestCase()
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString driver = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
    if (chromium.isEmpty() || driver.isEmpty())
        QSKIP("chromium or chromedriver is not installed (Debian packages chromium, "
              "chromium-driver): the browser test is skipped.");
    QTcpServer probe;
    // Listening without a port number lets the system choose a free one; the probe must close
    // again before chromedriver can bind it.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    m_driverPort = probe.serverPort();
    probe.close();
    m_driver.start(driver, {QStringLiteral("--port=%1").arg(m_driverPort)});
    QVERIFY(m_driver.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    // Until chromedriver listens, command() yields no object and "ready" reads as false. If the
    // time runs out, the session check below reports the failure.
    while (timer.elapsed() < 20000 && !command("GET", "/status").toObject().value("ready").toBool())
        QTest::qWait(200);

    // The fresh profile folder keeps the run apart from the settings and cache of the user's own
    // browser.
    const QJsonArray arguments{"--headless=new",
                               "--no-sandbox",
                               "--disable-gpu",
                               "--disable-quic",
                               "--no-first-run",
                               "--disable-background-networking",
                               "--disable-component-update",
                               "--disable-sync",
                               "--disable-dev-shm-usage",
                               "--window-size=390,844",
                               "--user-data-dir=" + m_profile.path()};
    const QJsonObject chrome{{"binary", chromium}, {"args", arguments}};
    const QJsonObject capabilities{
        {"alwaysMatch", QJsonObject{{"browserName", "chrome"}, {"goog:chromeOptions", chrome}}}};
    const QJsonValue session = command("POST", "/session", {{"capabilities", capabilities}});
    m_session = session.toObject().value("sessionId").toString();
    // A refused session has an error object as its value, so printing that value tells why the
    // browser did not start.
    QVERIFY2(!m_session.isEmpty(), QJsonDocument(session.toObject()).toJson().constData());
}

void TestWebServerBrowser::cleanupTestCase()
{
    // The session goes first, while chromedriver can still close the browser; only then is the
    // driver itself ended, by force if it ignores the request for five seconds.
    if (!m_session.isEmpty())
        command("DELETE", "/session/" + m_session);
    if (m_driver.state() != QProcess::NotRunning) {
        m_driver.terminate();
        if (!m_driver.waitForFinished(5000))
            m_driver.kill();
    }
}

QJsonValue TestWebServerBrowser::command(const QByteArray& method, const QString& path,
                                         const QJsonObject& body)
{
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_driverPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // WebDriver expects a JSON object with POST commands, so an empty body still goes out as an
    // object; GET carries none.
    QNetworkReply* reply = m_network.sendCustomRequest(
        request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Gives up after a minute, so a stuck browser cannot hang the test. The loop is the timer's
    // receiver, so a timer still pending when the loop is destroyed does nothing.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // An empty or broken reply gives an undefined value, which callers see as an empty string or
    // object.
    const QJsonValue value = QJsonDocument::fromJson(reply->readAll()).object().value("value");
    reply->deleteLater();
    return value;
}

QString TestWebServerBrowser::element(const QString& css)
{
    const QJsonObject found = command("POST", "/session/" + m_session + "/element",
                                      {{"using", "css selector"}, {"value", css}})
                                  .toObject();
    // WebDriver hands out an element as an object with this fixed key. If nothing matches, the key
    // is absent and the id is empty.
    return found.value("element-6066-11e4-a52e-4f735466cecf").toString();
}

void TestWebServerBrowser::click(const QString& css)
{
    const QString id = element(css);
    QVERIFY2(!id.isEmpty(), qPrintable(css));
    command("POST", "/session/" + m_session + "/element/" + id + "/click");
}

void TestWebServerBrowser::screenshot(const QString& name)
{
    // The picture comes as Base64 text. Saving it is a help for people and not a check: if the
    // file cannot be written, just the message is missing.
    const QByteArray png = QByteArray::fromBase64(
        command("GET", "/session/" + m_session + "/screenshot").toString().toLatin1());
    QFile file(QDir::temp().filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size())
        qInfo("Screenshot: %s", qPrintable(file.fileName()));
}

void TestWebServerBrowser::guestOrdersFromAPhone()
{
    WebTestFolder folder;
    WebServerProcess server;
    // The long request time keeps the half-sent requests below alive until the final check on
    // them.
    QVERIFY(server.start({QStringLiteral("/Root=\"%1\"").arg(folder.root()), "/Bind=\"127.0.0.1\"",
                          "/RequestTimeout=120"}));
    // Meanwhile a stranger holds 1,100 connections open, each in the middle of a request.
    rlimit files{};
    // Each socket needs a file descriptor, and the usual soft limit of 1024 is below 1,100, so it
    // is raised to the hard limit. The server already runs and keeps its own limit.
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<std::unique_ptr<QTcpSocket>> stranger;
    for (int i = 0; i < 1100; ++i) {
        stranger.push_back(std::make_unique<QTcpSocket>());
        stranger.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(server.port));
    }
    // The connections were all begun before the first wait, so they are set up side by side.
    for (auto& socket : stranger) {
        QVERIFY(socket->waitForConnected(5000));
        // 40 body bytes are announced and 3 sent, which leaves the server waiting for 37 more.
        socket->write("POST /bestellen HTTP/1.1\r\nHost: k\r\nContent-Length: 40\r\n\r\na1=");
        socket->flush();
    }
    command("POST", "/session/" + m_session + "/window/rect", {{"width", 390}, {"height", 844}});
    command("POST", "/session/" + m_session + "/url", {{"url", server.url()}});
    QCOMPARE(command("GET", "/session/" + m_session + "/title").toString(),
             QStringLiteral("Bestellen"));
    screenshot("tovi-webserver-order-page.png");

    // 2 × Bier with its "+" key, 1 × Bratwurst typed into its field.
    click("#a1 + button");
    click("#a1 + button");
    const QString bratwurst = element("#a19");
    // Typing adds to what a field already holds, so the field is emptied first.
    command("POST", "/session/" + m_session + "/element/" + bratwurst + "/clear");
    command("POST", "/session/" + m_session + "/element/" + bratwurst + "/value", {{"text", "1"}});
    const QString place = element("#platz");
    // The angle brackets must show as plain text on the confirmation page and stand unchanged in
    // the order file.
    command("POST", "/session/" + m_session + "/element/" + place + "/value",
            {{"text", "Tisch 12 <Anna>"}});
    const QString sum = element("#sum");
    // Two Bier for 5,00 and one Bratwurst for 3,50 make 8,50, shown before the order is sent.
    QCOMPARE(command("GET", "/session/" + m_session + "/element/" + sum + "/text").toString(),
             QStringLiteral("8,50 €"));
    screenshot("tovi-webserver-chosen.png");

    click(".go");
    QElapsedTimer timer;
    timer.start();
    QString title;
    // The click may return before the confirmation page has loaded, so the title is asked for
    // until it changes or 20 seconds pass.
    while (timer.elapsed() < 20000 && !title.startsWith(QStringLiteral("Bestellung Nr.")))
        title = command("GET", "/session/" + m_session + "/title").toString();
    QCOMPARE(title, QStringLiteral("Bestellung Nr. 1"));
    const QString text =
        command("GET", "/session/" + m_session + "/element/" + element("main") + "/text")
            .toString();
    QVERIFY2(text.contains(QStringLiteral("Tisch 12 <Anna>")) &&
                 text.contains(QStringLiteral("2 x Bier  5,00 €")),
             qPrintable(text));
    screenshot("tovi-webserver-confirmation.png");

    QCOMPARE(folder.orderFiles(), QStringList{"Bestellung-000001.txt"});
    // The file has one byte per character, with the euro sign as 0x80. Reading it as Latin-1 turns
    // that byte into U+0080, which the comparisons below expect.
    const QStringList lines = QString::fromLatin1(folder.orderBytes("Bestellung-000001.txt"))
                                  .split(QStringLiteral("\r\n"));
    // Six lines each end in CR LF, so the split gives a seventh, empty part.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QStringLiteral("Bestellung Nr. 1"));
    QCOMPARE(lines.at(1), QStringLiteral("Tisch/Name: Tisch 12 <Anna>"));
    QCOMPARE(lines.at(3), QStringLiteral("2 x Bier  5,00 \u0080"));
    QCOMPARE(lines.at(4), QStringLiteral("1 x Bratwurst  3,50 \u0080"));
    QCOMPARE(lines.at(5), QStringLiteral("Summe: 8,50 \u0080"));
    QCOMPARE(lines.at(6), QString());

    for (auto& socket : stranger) {
        socket->write("1");
        socket->flush();
    }
    // Runs the event loop, so that a close by the server would show in the socket states.
    QTest::qWait(200);
    for (auto& socket : stranger)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

// Network and timers need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestWebServerBrowser)
#include "tst_webserverbrowser.moc"
