/*
 * Builds a complete CUPS tree in a temporary folder, runs cupsd on it and drives it with the stock
 * command-line tools. start() writes the files, points the environment at the socket, launches the
 * daemon and polls until it answers; queues can be added only after that. The tools go through
 * run(), which leaves their output in m_output and a failure text in m_error. Printed jobs come
 * back as files: the capture script writes into the queue's folder, and capturedJobs() reads that
 * folder without asking the daemon. So captured jobs stay readable after kill() or stop(), until
 * the object and its folder go.
 */
#include "support/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The capture backend: "capture:/FOLDER" writes job N as FOLDER/job-N.data with its
// title, content type and options beside it. The data file appears last, complete. A
// daemon that crashed hands out the ids of jobs it had not saved again: a later job of the
// same id is kept beside the first, as job-N~2.data, job-N~3.data, ...
const char* const kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Capture backend of the tests"'
  exit 0
fi
dir=${DEVICE_URI#capture:}
base="$dir/job-$1"
n=1
while [ -e "$base.title" ]; do
  n=$((n + 1))
  base="$dir/job-$1~$n"
done
printf '%s' "$3" > "$base.title"
printf '%s' "$CONTENT_TYPE" > "$base.type"
printf '%s' "$5" > "$base.options"
if [ $# -ge 6 ]; then
  cat "$6" > "$base.part" || exit 1
else
  cat > "$base.part" || exit 1
fi
mv "$base.part" "$base.data"
exit 0
)";

// A driver that takes PDF and hands it to the backend unchanged, for an 80 mm roll with
// 72 mm printable (as a printer that tells nothing is taken to have).
const char* const kPdfCapturePpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFCAPT.PPD"
*Manufacturer: "Test"
*Product: "(PDF capture)"
*ModelName: "PDF capture"
*ShortNickName: "PDF capture"
*NickName: "PDF capture"
*cupsVersion: 2.4
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: X80MMY210MM
*PageSize X80MMY210MM/80 x 210 mm: "<</PageSize[226.8 595.3]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: X80MMY210MM
*PageRegion X80MMY210MM/80 x 210 mm: "<</PageSize[226.8 595.3]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: X80MMY210MM
*ImageableArea X80MMY210MM/80 x 210 mm: "11.34 0 215.43 595.3"
*DefaultPaperDimension: X80MMY210MM
*PaperDimension X80MMY210MM/80 x 210 mm: "226.8 595.3"
)ppd";

// "backend" is not in this list: writeFiles() makes bin/backend a real folder, so that the capture
// script can lie beside links to the stock backends.
const char* const kStockFolders[] = {"cgi-bin", "daemon",  "driver",
                                     "filter",  "monitor", "notifier"};
const QString kCupsLib = QStringLiteral("/usr/lib/cups");

// Replaces any earlier content. The permissions are set explicitly at the end, because the mode a
// new file gets depends on the umask. False means the file could not be opened, fully written or
// given its mode.
bool writeText(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        return false;
    f.close();
    return f.setPermissions(permissions);
}

QString cupsdPath()
{
    // The sbin folders are searched first, as they are often not in the PATH; the PATH is the
    // fallback. With no cupsd in either, the result is empty, which is what cupsdInstalled()
    // tests.
    const QString found = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("cupsd")) : found;
}
} // namespace

// The fixed place under /tmp keeps the socket path short whatever TMPDIR says: a unix socket path
// may have only about 108 bytes on Linux, and /tmp/tovi-cups-XXXXXX/cups.sock takes 31.
PrivateCups::PrivateCups() : m_dir(QStringLiteral("/tmp/tovi-cups-XXXXXX")) {}

// The daemon must end here, before the members are destroyed: m_dir removes the folder that holds
// its spool, logs and socket.
PrivateCups::~PrivateCups()
{
    stop();
}

bool PrivateCups::cupsdInstalled()
{
    return !cupsdPath().isEmpty();
}

QString PrivateCups::socketPath() const
{
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

// addQueue() puts this path into the device URI and capturedJobs() reads it, so both must get the
// same queue name.
QString PrivateCups::captureFolder(const QString& queue) const
{
    return m_dir.filePath(QStringLiteral("capture/") + queue);
}

// Only the last 4000 bytes, to keep failure messages readable; empty when there is no log yet.
QString PrivateCups::errorLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
}

// Always returns false, so that callers can write "return fail(...)". The log is read at this
// moment, so it shows what the daemon had written up to the failure.
bool PrivateCups::fail(const QString& what)
{
    m_error = what;
    const QString log = errorLog();
    if (!log.isEmpty())
        m_error += QStringLiteral("\ncupsd error_log:\n") + log;
    return false;
}

// Can run again on a folder already filled, as when start() follows kill(): mkpath() accepts
// existing folders, links already there stay, and the configuration is written anew. Spool and
// captured jobs are not touched.
bool PrivateCups::writeFiles()
{
    const QDir dir(m_dir.path());
    for (const char* sub : {"root", "bin/backend", "spool/tmp", "cache", "state", "log", "capture"})
        if (!dir.mkpath(QLatin1String(sub)))
            return fail(QStringLiteral("cannot create %1").arg(QLatin1String(sub)));
    // cupsd drops to user lp for some work; the folder must be reachable for it.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);

    // A private ServerBin: the stock helpers and backends, plus the capture backend.
    for (const char* sub : kStockFolders)
        QFile::link(kCupsLib + u'/' + QLatin1String(sub),
                    dir.filePath(QStringLiteral("bin/") + QLatin1String(sub)));
    const QDir stockBackends(kCupsLib + QStringLiteral("/backend"));
    // Each stock backend is linked by itself, since linking the whole folder would leave no
    // private place for the capture script.
    for (const QString& name : stockBackends.entryList(QDir::Files | QDir::System))
        QFile::link(stockBackends.filePath(name),
                    dir.filePath(QStringLiteral("bin/backend/") + name));
    // Mode 0700 and owned by root: cupsd runs it as root and refuses looser files.
    if (!writeText(dir.filePath(QStringLiteral("bin/backend/capture")), kCaptureBackend,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot write the capture backend"));

    const QString root = dir.path();
    const QByteArray files = QStringLiteral("ServerRoot %1/root\n"
                                            "ServerBin %1/bin\n"
                                            "RequestRoot %1/spool\n"
                                            "TempDir %1/spool/tmp\n"
                                            "CacheDir %1/cache\n"
                                            "StateDir %1/state\n"
                                            "AccessLog %1/log/access_log\n"
                                            "ErrorLog %1/log/error_log\n"
                                            "PageLog %1/log/page_log\n"
                                            "FileDevice Yes\n"
                                            "SystemGroup root\n")
                                 .arg(root)
                                 .toUtf8();
    // The socket is the only Listen line, so no network port is opened. No operation asks for a
    // password, which lets lpadmin and the other tools run unattended. PreserveJobHistory keeps
    // finished jobs known to the daemon, so their state can still be asked for.
    const QByteArray conf =
        QStringLiteral(
            "Listen %1\n"
            "LogLevel warn\n"
            "Browsing No\n"
            "WebInterface No\n"
            "DefaultAuthType None\n"
            "PreserveJobHistory Yes\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            .arg(socketPath())
            .toUtf8();
    // Client side: this folder stands in for /etc/cups (client.conf, lpoptions).
    const QByteArray client = QStringLiteral("ServerName %1\n").arg(socketPath()).toUtf8();
    const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!writeText(dir.filePath(QStringLiteral("cups-files.conf")), files, rw) ||
        !writeText(dir.filePath(QStringLiteral("cupsd.conf")), conf, rw) ||
        !writeText(dir.filePath(QStringLiteral("root/client.conf")), client, rw))
        return fail(QStringLiteral("cannot write the configuration"));
    return true;
}

bool PrivateCups::start()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: %1").arg(m_dir.errorString()));
    if (::geteuid() != 0)
        return fail(QStringLiteral("the private CUPS daemon needs root rights"));
    if (!writeFiles())
        return false;

    // Set before any tool runs: child processes inherit these variables. cupsSetServer() below
    // covers CUPS calls in this thread, as libcups keeps the server name per thread. stop() does
    // not set any of this back.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(m_dir.filePath(QStringLiteral("root"))));
    // Either variable would name a default printer that takes precedence over the one addQueue()
    // sets with lpadmin -d.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    cupsSetServer(QFile::encodeName(socketPath()).constData());

    m_daemon.setProgram(cupsdPath());
    // -f keeps cupsd in the foreground. Without it the daemon would detach, and m_daemon's process
    // id, which freeze(), kill() and stop() signal, would not be the daemon's.
    m_daemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                           m_dir.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                           m_dir.filePath(QStringLiteral("cups-files.conf"))});
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000))
        return fail(QStringLiteral("cupsd does not start: %1").arg(m_daemon.errorString()));

    // The limit is checked between rounds only. One lpstat call may itself take up to 20 s in
    // run(), so a daemon that hangs can hold start() longer than 20 s.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_daemon.state() != QProcess::Running)
            return fail(
                QStringLiteral("cupsd ended: %1").arg(QString::fromLocal8Bit(m_daemon.readAll())));
        // The socket file alone proves nothing, since a killed daemon can leave its own behind;
        // lpstat has to get an answer. Polls that fail write to m_error, so lastError() means
        // something only after a call returned false.
        if (QFileInfo::exists(socketPath()) &&
            run(QStringLiteral("lpstat"), {QStringLiteral("-r")}) &&
            m_output.contains(QStringLiteral("scheduler is running")))
            return true;
        QThread::msleep(50);
    }
    return fail(QStringLiteral("cupsd does not answer on %1").arg(socketPath()));
}

// The isRunning() test also guards the process id: it is 0 when nothing runs, and kill(0, ...)
// would stop the test's own process group. A frozen daemon still counts as running, which is why
// resume() can use the same test.
bool PrivateCups::freeze()
{
    return isRunning() && ::kill(pid_t(m_daemon.processId()), SIGSTOP) == 0;
}

bool PrivateCups::resume()
{
    return isRunning() && ::kill(pid_t(m_daemon.processId()), SIGCONT) == 0;
}

void PrivateCups::kill()
{
    resume();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill(); // SIGKILL to the daemon's own process id
    m_daemon.waitForFinished(5000);
}

void PrivateCups::stop()
{
    // A stopped process does not act on SIGTERM until it is continued. Without this, stopping a
    // frozen daemon would wait the full 10 s and then end in SIGKILL.
    resume();
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate(); // SIGTERM to the daemon's own process id
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateCups::isRunning() const
{
    return m_daemon.state() == QProcess::Running;
}

// Blocks for up to 20 s. True only if the program ended by itself with exit code 0; one that
// cannot be started, crashes or runs too long gives false. m_output is replaced by every call,
// also by the polls of start().
bool PrivateCups::run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The environment of this process already points at the private daemon; the tools
    // answer in English, which start() reads.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    const bool finished = p.waitForFinished(20000);
    m_output = QString::fromLocal8Bit(p.readAll());
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // One arg() call with three values fills the places in a single pass, so a "%1" inside an
        // argument or the output stays as it is.
        m_error = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(u' '), m_output);
        return false;
    }
    return true;
}

bool PrivateCups::addCaptureQueue(const QString& name, bool makeDefault, const QString& ppdFile)
{
    const QString ppd =
        ppdFile.isEmpty() ? m_dir.filePath(QStringLiteral("pdf-capture.ppd")) : ppdFile;
    if (ppdFile.isEmpty() &&
        !writeText(ppd, kPdfCapturePpd,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return fail(QStringLiteral("cannot write %1").arg(ppd));
    return addQueue(name, makeDefault, {QStringLiteral("-P"), ppd});
}

bool PrivateCups::addRawCaptureQueue(const QString& name, bool makeDefault,
                                     const QString& mediaDefault)
{
    // Without -m or -P: a raw queue.
    QStringList options;
    if (!mediaDefault.isEmpty())
        options << QStringLiteral("-o") << QStringLiteral("media-default=") + mediaDefault;
    // With no driver arguments, lpadmin gets neither -P nor -m.
    return addQueue(name, makeDefault, options);
}

bool PrivateCups::addQueue(const QString& name, bool makeDefault,
                           const QStringList& driverArguments)
{
    const QString capture = captureFolder(name);
    // The capture script does not create its folder, so it must exist before the first job. For
    // the queue "Bondrucker" the URI ends in /capture/Bondrucker, and job 7 lands there as
    // job-7.data.
    if (!QDir().mkpath(capture))
        return fail(QStringLiteral("cannot create %1").arg(capture));
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before -p it
    // would ask for an encrypted connection.
    const QStringList args =
        QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + capture} +
        driverArguments;
    // run() has already put the tool's output into m_error; fail() adds the daemon's log to it.
    if (!run(QStringLiteral("lpadmin"), args))
        return fail(m_error);
    if (makeDefault && !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}))
        return fail(m_error);
    return true;
}

// The capture folder stays, so earlier jobs can still be read, and a new queue of the same name
// writes into it again.
bool PrivateCups::removeQueue(const QString& name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// A queue that rejects refuses new jobs, while one disabled by setEnabled() still takes them and
// holds them until it is enabled.
bool PrivateCups::setAccepting(const QString& name, bool accepting)
{
    return run(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {name});
}

bool PrivateCups::setEnabled(const QString& name, bool enabled)
{
    return run(enabled ? QStringLiteral("cupsenable") : QStringLiteral("cupsdisable"), {name});
}

std::vector<PrivateCups::CapturedJob> PrivateCups::capturedJobs(const QString& queue) const
{
    std::vector<CapturedJob> jobs;
    const QDir dir(captureFolder(queue));
    // For job-12~2.data, group 1 is "job-12~2", the stem of the files beside it, and group 2 is
    // "12", the job id.
    static const QRegularExpression dataName(QStringLiteral("^(job-(\\d+)(~\\d+)?)\\.data$"));
    for (const QString& name :
         dir.entryList({QStringLiteral("job-*.data")}, QDir::Files, QDir::Name)) {
        const auto m = dataName.match(name);
        if (!m.hasMatch())
            continue;
        CapturedJob job;
        job.jobId = m.captured(2).toInt();
        // The script renames the data file into place last, so once it is listed the other three
        // are complete. A file that cannot be opened reads as empty.
        const auto read = [&](const QString& suffix) {
            QFile f(dir.filePath(m.captured(1) + u'.' + suffix));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        job.data = read(QStringLiteral("data"));
        job.title = QString::fromUtf8(read(QStringLiteral("title")));
        job.contentType = QString::fromUtf8(read(QStringLiteral("type")));
        job.options = QString::fromUtf8(read(QStringLiteral("options")));
        jobs.push_back(job);
    }
    // Names sort as text, which puts job-10 before job-9; this orders by number.
    std::sort(jobs.begin(), jobs.end(),
              [](const CapturedJob& a, const CapturedJob& b) { return a.jobId < b.jobId; });
    return jobs;
}

std::optional<PrivateCups::CapturedJob> PrivateCups::waitForJob(const QString& queue, int jobId,
                                                                int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // Looks at least once, even with a timeout of 0. A queue that does not exist has no folder and
    // simply runs into the timeout.
    do {
        for (const CapturedJob& job : capturedJobs(queue))
            if (job.jobId == jobId)
                return job;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return std::nullopt;
}
