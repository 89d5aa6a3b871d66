// Runs the order inbox on a folder without pause until killed, as the register would
// every three seconds. Its printer writes each accepted order to a log (one line: the
// order's first line, then "|repeat" or "|first") before it answers, as a print system
// holds a job it accepted. With "--drain" it stops once nothing is left to print.
//   order_inbox_soak FOLDER LOG [--drain]
#include "core/printers/DocumentPagePrinter.h"
#include "core/printing/PrintOrder.h"
#include "core/web/OrderInbox.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
class LoggingPrinter final : public DocumentPagePrinter
{
public:
    explicit LoggingPrinter(const QString& log)
        : m_fd(::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644))
    {
    }
    double printableWidth() const override { return 72; }
    QString deviceName() const override { return QStringLiteral("Protokoll"); }
    PrintJobState jobState(int, const QString&) const override { return PrintJobState::Completed; }
    bool cancelJob(int, const QString&) const override { return false; }
    PrintJobResult endDocument(const QString& documentName) override
    {
        const PageDocument doc = takeDocument(documentName);
        const std::vector<PageText> texts = doc.texts();
        const bool repeat = !texts.empty() && texts.front().text == PrintOrder::kRepeatMark;
        const QString first =
            texts.size() > (repeat ? 1u : 0u) ? texts[repeat ? 1 : 0].text : QString();
        const QByteArray line = first.toUtf8() + (repeat ? "|repeat\n" : "|first\n");
        PrintJobResult result;
        result.ok =
            m_fd >= 0 && ::write(m_fd, line.constData(), size_t(line.size())) == line.size();
        result.jobId = 1;
        // The answer of the print system takes a moment after it has the job.
        QThread::usleep(QRandomGenerator::global()->bounded(2000));
        return result;
    }

private:
    int m_fd;
};
} // namespace

int main(int argc, char* argv[])
{
    // Orders are measured against the paper as they are printed, which needs the fonts.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    LoggingPrinter printer(args.at(2));
    OrderInbox inbox(args.at(1), printer);
    const bool drain = args.contains(QStringLiteral("--drain"));
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        const OrderTick tick = inbox.tick(QImage(), QStringLiteral("72"));
        if (tick.outcome == OrderTick::Outcome::NoOrder) {
            if (drain)
                return 0;
            QThread::usleep(200);
        } else if (tick.outcome != OrderTick::Outcome::Printed) {
            std::fprintf(stderr, "%s\n", qPrintable(tick.germanText));
            return 1;
        }
    }
}
