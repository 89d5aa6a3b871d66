#include "base/settings/SettingsSchema.h"
#include "base/web/OrderFolder.h"
#include "core/os/ProcessLauncher.h"
#include "core/web/OrderInbox.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingPagePrinter.h"
#include "support/RecordingUserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace {
// Message boxes that stay open while something happens, as a real one does while the
// cashier reads it: `whileOpen` runs inside the next warning.
class OpenMessagePrompts final : public UserPrompts
{
public:
    explicit OpenMessagePrompts(RecordingUserPrompts& r) : recorded(r) {}
    void inform(QWidget* p, const QString& t, const QString& x) override
    {
        recorded.inform(p, t, x);
    }
    void warn(QWidget* p, const QString& t, const QString& x) override
    {
        recorded.warn(p, t, x);
        // Once: the next warning is an ordinary one.
        const std::function<void()> now = std::exchange(whileOpen, nullptr);
        if (now)
            now();
    }
    bool askYesNo(QWidget* p, const QString& t, const QString& x) override
    {
        return recorded.askYesNo(p, t, x);
    }
    void notice(QWidget* p, const QString& t, const QString& x) override
    {
        recorded.notice(p, t, x);
    }
    bool askYesNoPlain(QWidget* p, const QString& t, const QString& x) override
    {
        return recorded.askYesNoPlain(p, t, x);
    }
    QString input(QWidget* p, const QString& t, const QString& x, const QString& s) override
    {
        return recorded.input(p, t, x, s);
    }
    QString openFileName(QWidget* p, const QString& f, const QString& x) override
    {
        return recorded.openFileName(p, f, x);
    }
    QString saveFileName(QWidget* p, const QString& f, const QString& x) override
    {
        return recorded.saveFileName(p, f, x);
    }
    int showModal(QDialog& d) override { return recorded.showModal(d); }
    std::optional<std::uint32_t> chooseColor(QWidget* p, std::uint32_t c) override
    {
        return recorded.chooseColor(p, c);
    }

    RecordingUserPrompts& recorded;
    std::function<void()> whileOpen;
};

const PrintJobResult kRefused{false, 0, {}, QStringLiteral("Der Drucker nimmt keine Aufträge an.")};

// The real look at this user's processes and the real end by id; a command line that
// would end programs by their name is recorded, never run.
class RealProcesses final : public ProcessLauncher
{
public:
    bool start(const QString& commandLine, WindowStyle) override
    {
        commandLines << commandLine;
        return true;
    }
    std::optional<qint64> startProgram(const QString& program, const QStringList& arguments,
                                       WindowStyle) override
    {
        commandLines << (QStringList{program} + arguments).join(u' ');
        return std::nullopt;
    }
    bool isRunning(qint64 id) const override { return real.isRunning(id); }
    std::vector<RunningProgram> runningPrograms(const QString& name) const override
    {
        return real.runningPrograms(name);
    }
    bool end(qint64 id) override { return real.end(id); }

    SystemProcessLauncher real;
    QStringList commandLines;
};

// A program folder with a stand-in web server running in its web server folder, started
// with the arguments a register of that folder gives it.
struct FolderWithWebServer
{
    explicit FolderWithWebServer(const QString& folder) : program(ProgramInfo::forFolder(folder))
    {
        const QString exe = program.pathOf(QStringLiteral("Webservice/Webserver.exe"));
        QDir().mkpath(program.pathOf(QStringLiteral("Webservice")));
        QFile::copy(QStringLiteral(STANDIN_WEBSERVER), exe);
        server.start(exe, {QStringLiteral("/Root=") + program.pathOf(QStringLiteral("Webservice")),
                           "/Start", "/Minimized", "/Bind=0.0.0.0", "/NoConfirm=true", "/Port=80"});
        server.waitForStarted();
    }
    ~FolderWithWebServer()
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill(); // started by this test, ended by its id
            server.waitForFinished();
        }
    }
    ProgramInfo program;
    QProcess server;
};
} // namespace

// The main window's web ordering: the web server started and stopped, orders printed by
// BestTimer1, the cashier told about problems once.
class TestWebOrders : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void webServerStartAndStop_data();
    void webServerStartAndStop();
    void closingOneRegisterLeavesTheOthersWebServer();
    void webServerLeftByAPowerCutIsKept();
    void ordersPrintWhileADialogIsOpen();
    void problemsAreToldOnceAndNeverPileUp();

private:
    std::unique_ptr<Form1> makeWindow(UserPrompts* prompts = nullptr);
    void dropOrder(const QString& name, const QByteArray& bytes);
    void waitForTick(Form1& window);
    QString orders() const { return m_dir->filePath(QStringLiteral("Bestellungen")); }

    RecordingPagePrinter m_orderPrinter;
};

void TestWebOrders::init()
{
    resetFixture();
    m_orderPrinter = RecordingPagePrinter();
}

std::unique_ptr<Form1> TestWebOrders::makeWindow(UserPrompts* prompts)
{
    AppServices s = services();
    s.orderPrinter = &m_orderPrinter;
    if (prompts)
        s.prompts = prompts;
    auto window = std::make_unique<Form1>(s);
    window->Form_Load();
    return window;
}

void TestWebOrders::dropOrder(const QString& name, const QByteArray& bytes)
{
    QVERIFY(OrderFolder::writeOrder(orders(), name, bytes));
}

void TestWebOrders::waitForTick(Form1& window)
{
    window.BestTimer1_Timer();
    QTRY_VERIFY(!window.orderInbox().busy());
}

void TestWebOrders::webServerStartAndStop_data()
{
    QTest::addColumn<QString>("wsStart");
    QTest::addColumn<QString>("wsParm");
    QTest::addColumn<bool>("programStarts");
    QTest::addColumn<bool>("keepsRunning");
    QTest::addColumn<QStringList>("runsAlready"); // arguments of a web server found running
    QTest::addColumn<QString>("started");         // empty: nothing started
    QTest::addColumn<QString>("told");            // in the status line; empty: nothing told

    const QString program = QStringLiteral("%1/Webservice/Webserver.exe");
    const QString form1 = program + QStringLiteral(" /Root=%1/Webservice /Start /Minimized "
                                                   "/Bind=0.0.0.0 /NoConfirm=true /Port=80");
    const QStringList ownArguments{"/Root=%1/Webservice", "/Start",          "/Minimized",
                                   "/Bind=0.0.0.0",       "/NoConfirm=true", "/Port=80"};
    QStringList ownOtherPort = ownArguments;
    ownOtherPort.last() = QStringLiteral("/Port=8080");
    const QStringList othersArguments{"/Root=/fest/Kasse2/Webservice", "/Port=80"};
    QTest::newRow("WSStart 0: nothing started") << "0"
                                                << "1" << true << true << QStringList{} << ""
                                                << "";
    QTest::newRow("form 1 started") << "1"
                                    << "1" << true << true << QStringList{} << form1 << "";
    QTest::newRow("program cannot be started")
        << "1"
        << "1" << false << true << QStringList{} << form1 << "konnte nicht gestartet werden";
    QTest::newRow("ends right after the start (port taken)")
        << "1"
        << "1" << true << false << QStringList{} << form1 << "gleich nach dem Start wieder beendet";
    QTest::newRow("WSParm 3: no command") << "1"
                                          << "3" << true << true << QStringList{} << ""
                                          << "WSParm";
    // After a power cut of the register alone: a second one would find the port taken.
    QTest::newRow("its own web server still runs: kept, no alarm")
        << "1"
        << "1" << true << false << ownArguments << ""
        << "";
    QTest::newRow("its own web server with other settings: ended, started afresh")
        << "1"
        << "1" << true << true << ownOtherPort << form1 << "";
    QTest::newRow("another folder's web server: left alone")
        << "1"
        << "1" << true << true << othersArguments << form1 << "";
}

void TestWebOrders::webServerStartAndStop()
{
    QFETCH(QString, wsStart);
    QFETCH(QString, wsParm);
    QFETCH(bool, programStarts);
    QFETCH(bool, keepsRunning);
    QFETCH(QStringList, runsAlready);
    QFETCH(QString, started);
    QFETCH(QString, told);
    writeSettings({{SettingsSchema::kGeneral, SettingsSchema::kWebServerStart.key, wsStart},
                   {SettingsSchema::kGeneral, SettingsSchema::kWebServerForm.key, wsParm}});
    const QString folder = ProgramInfo::forFolder(m_dir->path()).folder;
    const QString exe = folder + QStringLiteral("/Webservice/Webserver.exe");
    constexpr qint64 kFound = 4711;
    if (!runsAlready.isEmpty()) {
        for (QString& argument : runsAlready)
            argument = argument.arg(folder);
        m_launcher.running.push_back({kFound, exe, runsAlready});
    }
    const bool own = runsAlready.value(0).startsWith(QStringLiteral("/Root=") + folder);
    m_launcher.programsStart = programStarts;
    m_launcher.programsKeepRunning = keepsRunning;
    auto window = makeWindow();
    QStringList calls;
    for (const auto& call : m_launcher.calls)
        calls << call.commandLine;
    QCOMPARE(calls, started.isEmpty() ? QStringList{} : QStringList{started.arg(folder)});
    if (!started.isEmpty())
        QCOMPARE(m_launcher.calls[0].style, ProcessLauncher::WindowStyle::MinimizedWithFocus);
    // Its own one with other settings made way for the new one.
    const bool replaced = own && !started.isEmpty();
    QCOMPARE(m_launcher.ended, replaced ? std::vector<qint64>{kFound} : std::vector<qint64>{});

    // Told in the status line, not in a box; a server that ends, once it has ended.
    if (!told.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!window->statusLine()->isHidden(),
                                 WebServerControl::kSettleMs + 2000);
    else
        QTest::qWait(WebServerControl::kSettleMs + 200);
    QVERIFY(boxesShown(*window));
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    QCOMPARE(window->statusLine()->isHidden(), told.isEmpty());
    if (!told.isEmpty()) {
        QVERIFY2(window->statusLine()->text().contains(told),
                 qPrintable(window->statusLine()->text()));
        QVERIFY(window->statusLine()->text().contains(QStringLiteral("nicht über das Internet")));
    }

    // Every exit ends this register's web server by its id, and nothing by a name.
    m_launcher.calls.clear();
    m_launcher.ended.clear();
    std::vector<qint64> ownRunning;
    for (const auto& r : m_launcher.running)
        if (r.arguments.value(0) ==
            QStringLiteral("/Root=") + folder + QStringLiteral("/Webservice"))
            ownRunning.push_back(r.id);
    window->Ende_Click();
    QVERIFY(m_launcher.calls.empty());
    QCOMPARE(m_launcher.ended, ownRunning);
    if (!own && !runsAlready.isEmpty())
        QCOMPARE(m_launcher.running.size(), size_t(1)); // the other folder's still runs
}

// Two program folders on one machine, each with its web server running: closing the one
// register ends its own web server and leaves the other's.
void TestWebOrders::closingOneRegisterLeavesTheOthersWebServer()
{
    QTemporaryDir otherDir;
    FolderWithWebServer here(m_dir->path());
    FolderWithWebServer other(otherDir.path());
    QVERIFY(here.server.state() == QProcess::Running && other.server.state() == QProcess::Running);
    writeSettings(); // WSStart 0: this run started nothing itself
    RealProcesses processes;
    AppServices s = services();
    s.launcher = &processes;
    auto window = std::make_unique<Form1>(s);
    window->Form_Load();
    window->Ende_Click();
    QCOMPARE(m_exits, 1);
    QVERIFY2(processes.commandLines.isEmpty(), qPrintable(processes.commandLines.join(u'\n')));
    QVERIFY(here.server.waitForFinished(5000));
    QVERIFY(!other.server.waitForFinished(500));
    QCOMPARE(other.server.state(), QProcess::Running);
}

// The register alone lost its power; its web server kept serving the guests. The new
// register keeps that one, says nothing, and ends it at its own exit.
void TestWebOrders::webServerLeftByAPowerCutIsKept()
{
    FolderWithWebServer here(m_dir->path());
    QVERIFY(here.server.state() == QProcess::Running);
    writeSettings({{SettingsSchema::kGeneral, SettingsSchema::kWebServerStart.key, "1"}});
    RealProcesses processes;
    AppServices s = services();
    s.launcher = &processes;
    auto window = std::make_unique<Form1>(s);
    window->Form_Load();
    QTest::qWait(WebServerControl::kSettleMs + 500);
    QVERIFY2(processes.commandLines.isEmpty(), qPrintable(processes.commandLines.join(u'\n')));
    QVERIFY(boxesShown(*window));
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    QVERIFY2(window->statusLine()->isHidden(), qPrintable(window->statusLine()->text()));
    QCOMPARE(here.server.state(), QProcess::Running);
    window->Ende_Click();
    QVERIFY(here.server.waitForFinished(5000));
}

// BestTimer1 keeps ticking under a modal dialog, and orders come out meanwhile, also
// with WSStart 0.
void TestWebOrders::ordersPrintWhileADialogIsOpen()
{
    auto window = makeWindow();
    QCOMPARE(window->orderInboxTimer()->interval(), 3000);
    QVERIFY(window->orderInboxTimer()->isActive());
    dropOrder(QStringLiteral("tisch4.txt"), "2 x Bier\r\n");
    QDialog dialog(window.get());
    QTimer watch;
    connect(&watch, &QTimer::timeout, &dialog, [&] {
        if (!m_orderPrinter.documents().empty() && !window->orderInbox().busy())
            dialog.accept();
    });
    watch.start(50);
    QTimer::singleShot(10000, &dialog, &QDialog::reject); // no endless wait
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(m_orderPrinter.documents().size(), size_t(1));
    QCOMPARE(m_orderPrinter.documents()[0].texts()[0].text, QStringLiteral("2 x Bier"));
    QVERIFY(QDir(orders()).entryList({"*.txt"}, QDir::Files).isEmpty());
}

void TestWebOrders::problemsAreToldOnceAndNeverPileUp()
{
    OpenMessagePrompts prompts(m_prompts);
    auto window = makeWindow(&prompts);
    for (int i = 0; i < 20; ++i)
        m_orderPrinter.queueResult(kRefused);
    dropOrder(QStringLiteral("a.txt"), "1 x Bier\r\n");
    dropOrder(QStringLiteral("b.txt"), "1 x Wurst\r\n");
    // The printer takes no order: the orders wait, and the status line says why, once.
    for (int i = 0; i < 4; ++i)
        waitForTick(*window);
    QVERIFY(boxesShown(*window));
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    QCOMPARE(window->messages().announcements(), 1);
    QVERIFY2(window->statusLine()->text().startsWith(
                 QStringLiteral("Web-Bestellungen warten: Der Drucker nimmt keine Aufträge an.")),
             qPrintable(window->statusLine()->text()));

    // Junk arrives: set aside and told in a box; what comes up while it is open follows in
    // one box after it, never over it.
    int ticksUnderTheMessage = 0;
    prompts.whileOpen = [&] {
        dropOrder(QStringLiteral("d.txt"), QByteArray("\0\1\2", 3));
        for (; ticksUnderTheMessage < 4; ++ticksUnderTheMessage)
            waitForTick(*window);
        QCOMPARE(m_prompts.count(QStringLiteral("warn")), 1);
    };
    dropOrder(QStringLiteral("c.txt"), QByteArray("\0\0\0", 3));
    for (int i = 0; i < 3 && m_prompts.shown.empty(); ++i) {
        waitForTick(*window);
        QVERIFY(boxesShown(*window));
    }
    QCOMPARE(ticksUnderTheMessage, 4);
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 2);
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("„c.txt“")));
    QVERIFY(m_prompts.shown[0].text.contains(OrderInbox::kSetAsideFolder));
    QVERIFY(m_prompts.shown[1].text.contains(QStringLiteral("„d.txt“")));
    for (int i = 0; i < 4; ++i)
        waitForTick(*window);
    QVERIFY(boxesShown(*window));
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 2);
    QCOMPARE(window->messages().announcements(), 1);
    QCOMPARE(QDir(orders()).entryList({"*.txt"}, QDir::Files), (QStringList{"a.txt", "b.txt"}));

    // The printer takes orders again: both print, oldest first, and the notice goes.
    m_orderPrinter = RecordingPagePrinter();
    waitForTick(*window);
    QVERIFY(window->statusLine()->isHidden());
    waitForTick(*window);
    QCOMPARE(m_orderPrinter.documents().size(), size_t(2));
    QCOMPARE(m_orderPrinter.documents()[0].name, QStringLiteral("Bestellung a.txt"));
    QVERIFY(QDir(orders()).entryList({"*.txt"}, QDir::Files).isEmpty());
    QVERIFY(boxesShown(*window));
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 2);
}

QTEST_MAIN(TestWebOrders)
#include "tst_weborders.moc"
