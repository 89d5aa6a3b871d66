// The register as a cashier works it, for the festival soak (scripts/festival-soak.sh):
// the real main window with the real printers, sold through its named controls with
// mouse clicks, its questions answered through the same seam the tests use
// (RecordingUserPrompts). Runs until it is killed; SIGUSR1 ends the selling (the window
// keeps printing web orders and following its print jobs).
//
//     soak_register --program-folder DIR --log FILE [--seed N] [--pause-ms MIN,MAX]
//
// The log gets one line per event, "<seconds since the epoch> <event> <details>":
//   start <pid>            the window is up
//   sale <units>           a sale is typed and "Bon drucken" pressed
//   booked | kept <units>  the order was cleared, or (part of) it stayed and was cancelled
//   box <kind> <text>      something the register told or asked the cashier
//   stacked <kind> <text>  a box opened while a question was still open
//   stall <ms>             the screen took no tap for that long (from 2 s on)
//   idle                   selling stopped (SIGUSR1)
//
// The web server is not started from here (WSStart stays 0, the process launcher only
// records): the soak starts and cuts it by its own process id.
#include "base/settings/SettingsSchema.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/os/ProgramFolderLock.h"
#include "core/printers/CupsPagePrinter.h"
#include "core/printers/CupsRawSpooler.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingUserPrompts.h"
#include "ui/app/Form1.h"
#include "ui/windowing/GermanTranslations.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stopSelling = 0;
void stopSelling(int)
{
    g_stopSelling = 1;
}

// What the soak sells; the rest of the 36 keys keep their first-run names and prices.
struct SoakArticle
{
    int slot;
    const char* name;
    const char* price;
};
constexpr SoakArticle kArticles[] = {
    {1, "Bier", "3,50"},       {2, "Wasser", "2,00"},  {3, "Cola", "2,50"},    {5, "Wein", "4,00"},
    {19, "Bratwurst", "3,50"}, {20, "Pommes", "2,80"}, {22, "Brezel", "1,50"},
};

class EventLog
{
public:
    explicit EventLog(const QString& path) : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    void write(const QString& event, const QString& details = QString())
    {
        QString text = details;
        text.replace(u'\n', u' ').replace(u'\r', u' ');
        m_file.write(QStringLiteral("%1 %2 %3\n")
                         .arg(QDateTime::currentSecsSinceEpoch())
                         .arg(event, text.left(300))
                         .toUtf8());
    }

private:
    QFile m_file;
};

class Cashier : public QObject
{
public:
    Cashier(Form1& window, RecordingUserPrompts& prompts, EventLog& log, quint32 seed, int minPause,
            int maxPause)
        : m_window(window), m_prompts(prompts), m_log(log), m_random(seed), m_minPause(minPause),
          m_maxPause(maxPause)
    {
        m_prompts.beforeAnswer = [this] { readQuestion(); };
        m_heartbeat.setInterval(100);
        connect(&m_heartbeat, &QTimer::timeout, this, &Cashier::beat);
        m_heartbeat.start();
        m_sinceBeat.start();
        m_next.setSingleShot(true);
        connect(&m_next, &QTimer::timeout, this, &Cashier::sellOne);
        scheduleSale();
    }

private:
    void scheduleSale() { m_next.start(int(m_random.bounded(m_minPause, m_maxPause + 1))); }

    void beat()
    {
        const qint64 gap = m_sinceBeat.restart();
        if (gap >= 2000)
            m_log.write(QStringLiteral("stall"), QString::number(gap));
        logBoxes();
        if (g_stopSelling && !m_idle) {
            m_idle = true;
            m_next.stop();
            m_log.write(QStringLiteral("idle"));
        }
    }

    void logBoxes()
    {
        for (; m_logged < m_prompts.shown.size(); ++m_logged) {
            const auto& shown = m_prompts.shown[m_logged];
            m_log.write(QStringLiteral("box"), shown.kind + u' ' + shown.text);
            // Opened while the cashier is still reading a question: a box over a box.
            if (m_openQuestions > 0)
                m_log.write(QStringLiteral("stacked"), shown.kind + u' ' + shown.text);
        }
    }

    // A question: the cashier reads it while the window goes on (timers, web orders), as
    // under a real box, and then says "Ja" – unless the same question came back again and
    // again just now (a printer that still refuses): then "Nein", and the documents wait.
    void readQuestion()
    {
        logBoxes();
        const QString text = m_prompts.shown.empty() ? QString() : m_prompts.shown.back().text;
        // The same documents again: the words after them (file names of copies) may differ.
        const QString gist = text.left(text.indexOf(u'\u201E'));
        ++m_openQuestions;
        QEventLoop reading;
        QTimer::singleShot(int(m_random.bounded(300, 1500)), &reading, &QEventLoop::quit);
        reading.exec();
        --m_openQuestions;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (gist == m_lastQuestion && now - m_lastQuestionAt < 15000)
            ++m_sameQuestion;
        else
            m_sameQuestion = 0;
        m_lastQuestion = gist;
        m_lastQuestionAt = now;
        m_prompts.yesNoAnswers.push_back(m_sameQuestion < 3);
    }

    void tap(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    void sellOne()
    {
        if (m_idle)
            return;
        if (m_openQuestions > 0) { // no tap reaches the window under a box
            scheduleSale();
            return;
        }
        const int units = int(m_random.bounded(1, 5));
        QStringList sold;
        for (int i = 0; i < units; ++i) {
            const SoakArticle& article = kArticles[m_random.bounded(int(std::size(kArticles)))];
            const int page = article.slot <= ArticleTable::kSlotsPerPage ? 1 : 2;
            if (!m_window.keyPage(page)->isVisible())
                tap(m_window.pageButton(page));
            tap(m_window.articleKey(article.slot));
            sold << QString::number(article.slot);
        }
        m_log.write(QStringLiteral("sale"), sold.join(u','));
        tap(m_window.checkoutButton());
        logBoxes();
        // What the register kept in the order (not booked) is cancelled: the guest pays
        // again at the next try, as a new sale.
        if (m_window.openOrder().totalUnits() > 0) {
            m_log.write(QStringLiteral("kept"), m_window.totalField()->text());
            tap(m_window.cancelButton());
        } else {
            m_log.write(QStringLiteral("booked"));
        }
        scheduleSale();
    }

    Form1& m_window;
    RecordingUserPrompts& m_prompts;
    EventLog& m_log;
    QRandomGenerator m_random;
    int m_minPause;
    int m_maxPause;
    QTimer m_heartbeat;
    QElapsedTimer m_sinceBeat;
    QTimer m_next;
    size_t m_logged = 0;
    int m_openQuestions = 0;
    bool m_idle = false;
    QString m_lastQuestion;
    qint64 m_lastQuestionAt = 0;
    int m_sameQuestion = 0;
};

QString option(const QStringList& arguments, const QString& name, const QString& fallback = {})
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    // A full disk is simulated by a file size limit: writes past it fail, they do not kill.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGUSR1, stopSelling);
    QApplication app(argc, argv);
    installGermanTranslations(app);
    QStringList arguments = QCoreApplication::arguments();
    const QString logPath = option(arguments, QStringLiteral("--log"));
    const quint32 seed = option(arguments, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
    const QStringList pause =
        option(arguments, QStringLiteral("--pause-ms"), QStringLiteral("800,2500")).split(u',');
    if (logPath.isEmpty() || pause.size() != 2) {
        std::fprintf(stderr, "usage: soak_register --program-folder DIR --log FILE [--seed N] "
                             "[--pause-ms MIN,MAX]\n");
        return 2;
    }
    EventLog log(logPath);

    AppServices services;
    services.program = ProgramInfo::fromApplication(arguments);
    services.program.baseName = QStringLiteral("TOVI-Kasse"); // its settings file, as installed
    ProgramFolderLock folderLock(services.program);
    if (folderLock.acquire() == ProgramFolderLock::Result::HeldByAnother) {
        std::fprintf(stderr, "another register runs on %s\n", qPrintable(services.program.folder));
        return 1;
    }
    SettingsFile settings(services.program);
    if (!FileExists(settings.IniPath())) {
        WriteDefaultSettings(settings);
        std::vector<SettingsFile::Entry> entries;
        for (const SoakArticle& a : kArticles) {
            entries.push_back({SettingsSchema::kTasten, SettingsSchema::articleName(a.slot),
                               QString::fromUtf8(a.name)});
            entries.push_back({SettingsSchema::kTasten, SettingsSchema::articlePrice(a.slot),
                               QString::fromUtf8(a.price)});
        }
        settings.IniWriteAll(entries);
    }

    SystemClock clock;
    RecordingProcessLauncher launcher;
    RecordingUserPrompts prompts;
    CupsPagePrinter printer(services.program.pathOf(QStringLiteral("Druckausgabe")), clock);
    CupsRawSpooler spooler;
    CupsPagePrinter orderPrinter(services.program.pathOf(QStringLiteral("Druckausgabe")), clock);
    orderPrinter.setKeepsCopiesOfRefused(false);
    services.clock = &clock;
    services.launcher = &launcher;
    services.prompts = &prompts;
    services.printer = &printer;
    services.spooler = &spooler;
    services.orderPrinter = &orderPrinter;
    // Ending goes by the soak's signal, never through the window's exit.
    services.exitProgram = [] {};

    Form1 window(services);
    window.Form_Load();
    window.show();
    const QStringList pauseRange = pause;
    Cashier cashier(window, prompts, log, seed, pauseRange[0].toInt(), pauseRange[1].toInt());
    log.write(QStringLiteral("start"), QString::number(::getpid()));
    return app.exec();
}
