#include "core/printers/CupsClient.h"

#include "core/printers/PrintSystemErrors.h"
#include "core/printers/RawQueue.h"

#include <QDeadlineTimer>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <memory>
#include <vector>

namespace {
struct DestDeleter
{
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoDeleter
{
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
struct IppDeleter
{
    void operator()(ipp_t* i) const { ippDelete(i); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;
} // namespace

struct CupsClient::PrinterDetails
{
    DestPtr dest;
    InfoPtr info;
};

namespace {

QString technical()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// libcups talks to "localhost" only when it found no local CUPS socket: then no print
// system is installed and there simply is no printer.
bool printSystemMissing()
{
    return QString::fromUtf8(cupsServer()) == u"localhost";
}

// Until when the print system counts as silent (a steady-clock deadline in ms, 0: it
// answers). Shared by all threads: the vouchers' and the orders' printers ask the same
// print system.
std::atomic<qint64> g_silentUntil{0};

bool keepsSilent()
{
    const qint64 until = g_silentUntil.load();
    return until != 0 && QDeadlineTimer::current().deadline() < until;
}

int giveUp(http_t*, void*)
{
    return 0;
}

// One connection to the print system for one call, every step of it bounded: connecting
// takes at most kConnectMs and each answer at most kAnswerSeconds; a print system that
// keeps silent longer (hung, overloaded, stopped) counts as not answering, and for
// kSilentMs afterwards every call fails at once instead of waiting again.
class Connection
{
public:
    Connection()
    {
        if (keepsSilent())
            return;
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              CupsClient::kConnectMs, nullptr);
        if (m_http)
            httpSetTimeout(m_http, CupsClient::kAnswerSeconds, giveUp, nullptr);
        else if (errno == ETIMEDOUT)
            noteSilence();
        else
            m_refusal = QString::fromLocal8Bit(strerror(errno));
    }
    ~Connection()
    {
        if (m_http)
            httpClose(m_http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return m_http; }
    // Why connecting failed, in the system's words.
    const QString& refusal() const { return m_refusal; }
    explicit operator bool() const { return m_http != nullptr; }

    // After a call that failed: true when the print system let it run out of time (then
    // the calls of the next seconds fail at once).
    bool timedOut() const
    {
        if (!m_http)
            return keepsSilent();
        const int error = httpError(m_http);
        if (error != ETIMEDOUT && error != EWOULDBLOCK && error != EAGAIN)
            return false;
        noteSilence();
        return true;
    }

private:
    static void noteSilence()
    {
        g_silentUntil = QDeadlineTimer::current().deadline() + CupsClient::kSilentMs;
    }

    http_t* m_http = nullptr;
    QString m_refusal;
};

QString unreachableText()
{
    return PrintSystemErrors::germanText(PrintSystemErrors::Reason::NotRunning, QString());
}

// The German reason in errorGerman; the print system's own (English) words apart, for
// the end of the message.
PrintJobResult failed(ipp_status_t status, const QString& printer, const QString& title,
                      const QString& systemMessage = technical())
{
    PrintJobResult r;
    r.systemMessage = systemMessage;
    r.reasonGerman = PrintSystemErrors::germanText(
        PrintSystemErrors::reasonOf(status, r.systemMessage), printer);
    r.errorGerman = QStringLiteral("„%1“ wurde nicht gedruckt: %2").arg(title, r.reasonGerman);
    return r;
}

// A print system that did not answer in time, for the job's result.
PrintJobResult silent(const QString& title)
{
    PrintJobResult r;
    r.reasonGerman = PrintSystemErrors::germanText(PrintSystemErrors::Reason::NoAnswer, QString());
    r.errorGerman = QStringLiteral("„%1“ wurde nicht gedruckt: %2").arg(title, r.reasonGerman);
    return r;
}

DestPtr namedDest(http_t* http, const QString& name)
{
    return DestPtr(
        cupsGetNamedDest(http, name.isEmpty() ? nullptr : name.toUtf8().constData(), nullptr));
}

PaperGeometry paperOf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    cups_size_t size{};
    if (!info || !cupsGetDestMediaDefault(http, dest, info, 0, &size))
        return PaperGeometry::receiptRoll();
    // cups_size_t is in hundredths of a millimetre.
    PaperGeometry paper;
    paper.paperWidth = size.width / 100.0;
    paper.printableLeft = size.left / 100.0;
    paper.printableWidth = (size.width - size.left - size.right) / 100.0;
    paper.topMargin = size.top / 100.0;
    paper.bottomMargin = size.bottom / 100.0;
    if (paper.paperWidth <= 0 || paper.printableWidth <= 0 || paper.printableLeft < 0 ||
        paper.topMargin < 0 || paper.bottomMargin < 0)
        return PaperGeometry::receiptRoll();
    return paper;
}

QString millimetres(double mm)
{
    QString text = QString::number(mm, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The "media" option asking for a page of exactly the document's size, where the printer
// takes custom sizes (roll printers do); otherwise nothing, and the printer's default
// media applies.
QByteArray mediaFor(const CupsClient::PrinterDetails* details, double width, double length)
{
    if (!details || !details->info || width <= 0 || length <= 0)
        return {};
    const QString size = millimetres(width) + u'x' + millimetres(length) + QStringLiteral("mm");
    const QByteArray media = (QStringLiteral("custom_") + size + u'_' + size).toUtf8();
    // Answered from the capabilities asked for before: no request.
    if (!cupsCheckDestSupported(CUPS_HTTP_DEFAULT, details->dest.get(), details->info.get(),
                                "media", media.constData()))
        return {};
    return media;
}

// One Create-Job request on the queue; the job id, or 0 (cupsLastError() says why).
// cupsCreateJob() would first fetch the printer and all its capabilities again (two more
// requests with large answers) for every single job; the queue's name is all it needs.
int createJob(http_t* http, const QByteArray& name, const QByteArray& title,
              const QByteArray& media)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    const QByteArray resource = "/printers/" + name;
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    if (!media.isEmpty())
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, media.constData());
    IppPtr response(cupsDoRequest(http, request, resource.constData()));
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return 0;
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

PrintJobResult submitJob(const QString& printer, const QString& title, const QByteArray& data,
                         const char* format, const QByteArray& media)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray titleUtf8 = title.toUtf8();
    const Connection connection;
    if (!connection)
        return connection.timedOut() ? silent(title)
                                     : failed(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, printer, title,
                                              connection.refusal());
    http_t* http = connection.get();
    const int jobId = createJob(http, name, titleUtf8, media);
    if (jobId <= 0) {
        if (connection.timedOut())
            return silent(title);
        return failed(cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
                          ? cupsLastError()
                          : IPP_STATUS_ERROR_NOT_POSSIBLE,
                      printer, title);
    }

    ipp_status_t status = IPP_STATUS_OK;
    if (cupsStartDocument(http, name.constData(), jobId, titleUtf8.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
        status = cupsLastError();
    } else {
        const bool written = cupsWriteRequestData(http, data.constData(), size_t(data.size())) ==
                             HTTP_STATUS_CONTINUE;
        // cupsFinishDocument also reads the server's answer to the started document, so
        // it runs even when writing failed.
        status = cupsFinishDocument(http, name.constData());
        if (!written && status <= IPP_STATUS_OK_EVENTS_COMPLETE)
            status = IPP_STATUS_ERROR_DEVICE;
    }
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (connection.timedOut()) {
            // Its answer did not come: whether the print system took the document is
            // unknown, and asking again would only wait once more.
            PrintJobResult r = silent(title);
            r.jobId = jobId;
            r.jobName = title;
            return r;
        }
        PrintJobResult r = failed(status, printer, title);
        // Nothing half-done stays in the queue.
        cupsCancelJob2(http, name.constData(), jobId, 0);
        return r;
    }
    PrintJobResult r;
    r.ok = true;
    r.jobId = jobId;
    r.jobName = title;
    return r;
}

PrintJobState stateFrom(int state, bool printerStopped)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
        return printerStopped ? PrintJobState::Stopped : PrintJobState::Pending;
    case IPP_JSTATE_HELD:
        return PrintJobState::Held;
    case IPP_JSTATE_PROCESSING:
        return printerStopped ? PrintJobState::Stopped : PrintJobState::Processing;
    case IPP_JSTATE_STOPPED:
        return PrintJobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return PrintJobState::Canceled;
    case IPP_JSTATE_ABORTED:
        return PrintJobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return PrintJobState::Completed;
    default:
        return PrintJobState::Unknown;
    }
}

IppPtr ask(http_t* http, ipp_op_t operation, const char* uriName, const char* uri,
           const std::vector<const char*>& attributes)
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(attributes.size()), nullptr, attributes.data());
    IppPtr response(cupsDoRequest(http, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return nullptr;
    return response;
}

// A job waits in the queue of a stopped (disabled, faulty) printer as "pending"; only the
// printer tells that it will not move on its own.
bool printerStopped(http_t* http, ipp_t* jobAttributes)
{
    ipp_attribute_t* reasons =
        ippFindAttribute(jobAttributes, "job-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; reasons && i < ippGetCount(reasons); ++i)
        if (qstrcmp(ippGetString(reasons, i, nullptr), "printer-stopped") == 0)
            return true;
    ipp_attribute_t* printerUri = ippFindAttribute(jobAttributes, "job-printer-uri", IPP_TAG_URI);
    if (!printerUri)
        return false;
    IppPtr printer = ask(http, IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                         ippGetString(printerUri, 0, nullptr), {"printer-state"});
    ipp_attribute_t* state =
        printer ? ippFindAttribute(printer.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    return state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
}
} // namespace

CupsClient::LookupResult CupsClient::defaultPrinter(bool withPaper)
{
    LookupResult result;
    const Connection connection;
    if (!connection) {
        if (printSystemMissing() && !connection.timedOut())
            return result;
        result.lookup = Lookup::Unreachable;
        result.errorGerman =
            connection.timedOut()
                ? PrintSystemErrors::germanText(PrintSystemErrors::Reason::NoAnswer, QString())
                : unreachableText();
        return result;
    }
    http_t* http = connection.get();
    DestPtr dest = namedDest(http, QString());
    if (!dest) {
        if (connection.timedOut()) {
            result.lookup = Lookup::Unreachable;
            result.errorGerman =
                PrintSystemErrors::germanText(PrintSystemErrors::Reason::NoAnswer, QString());
            return result;
        }
        // No default: a single printer is the one to use (as a first printer becomes the
        // default on other systems).
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(http, &dests);
        const ipp_status_t status = cupsLastError();
        if (count == 1)
            dest = namedDest(http, QString::fromUtf8(dests[0].name));
        cupsFreeDests(count, dests);
        if (!dest) {
            // Only a print system that answered "no printers" means "no printer set up";
            // an error or a choice between several printers must not turn vouchers into
            // PDF files reported as printed.
            if (count == 0 && !connection.timedOut() &&
                (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND))
                return result;
            result.lookup = Lookup::Unreachable;
            result.errorGerman =
                connection.timedOut()
                    ? PrintSystemErrors::germanText(PrintSystemErrors::Reason::NoAnswer, QString())
                : count > 1
                    ? QStringLiteral("Es sind mehrere Drucker eingerichtet, aber keiner ist "
                                     "als Standarddrucker gew\u00E4hlt.")
                    : unreachableText();
            return result;
        }
    }
    result.lookup = Lookup::Found;
    result.printer.name = QString::fromUtf8(dest->name);
    const auto option = [&](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    result.printer.rawQueue = RawQueue::isRaw(option("printer-make-and-model"));
    if (withPaper) {
        auto details = std::make_shared<PrinterDetails>();
        // A raw queue knows nothing of paper sizes: no need to ask for its capabilities.
        if (result.printer.rawQueue) {
            result.printer.paper = RawQueue::paper(option("media"));
        } else {
            details->info.reset(cupsCopyDestInfo(http, dest.get()));
            result.printer.paper = paperOf(http, dest.get(), details->info.get());
        }
        details->dest = std::move(dest);
        result.printer.details = std::move(details);
    }
    return result;
}

PrintJobResult CupsClient::submit(const QString& printerName, const QString& title,
                                  const QByteArray& data, const char* format)
{
    if (!printerName.isEmpty())
        return submitJob(printerName, title, data, format, {});
    const LookupResult found = defaultPrinter(false);
    if (found.lookup == Lookup::Found)
        return submitJob(found.printer.name, title, data, format, {});
    PrintJobResult r;
    r.reasonGerman = found.lookup == Lookup::Unreachable
                         ? found.errorGerman
                         : QStringLiteral("Es ist kein Drucker eingerichtet.");
    r.errorGerman = QStringLiteral("„%1“ wurde nicht gedruckt: %2").arg(title, r.reasonGerman);
    return r;
}

PrintJobResult CupsClient::submit(const Printer& printer, const QString& title,
                                  const QByteArray& data, const char* format, double mediaWidth,
                                  double mediaLength)
{
    return submitJob(printer.name, title, data, format,
                     mediaFor(printer.details.get(), mediaWidth, mediaLength));
}

PrintJobState CupsClient::jobState(int jobId, const QString& jobName)
{
    if (jobId <= 0)
        return PrintJobState::Unknown;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    const Connection connection;
    if (!connection)
        return connection.timedOut() ? PrintJobState::NoAnswer : PrintJobState::Unknown;
    IppPtr job = ask(connection.get(), IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri,
                     {"job-state", "job-state-reasons", "job-printer-uri", "job-name"});
    ipp_attribute_t* state = job ? ippFindAttribute(job.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    if (!state)
        return connection.timedOut() ? PrintJobState::NoAnswer : PrintJobState::Unknown;
    if (!jobName.isEmpty()) {
        ipp_attribute_t* name = ippFindAttribute(job.get(), "job-name", IPP_TAG_NAME);
        if (name && QString::fromUtf8(ippGetString(name, 0, nullptr)) != jobName)
            return PrintJobState::Unknown; // the id of a forgotten job, given to another
    }
    const int value = ippGetInteger(state, 0);
    const bool waiting = value == IPP_JSTATE_PENDING || value == IPP_JSTATE_PROCESSING;
    return stateFrom(value, waiting && printerStopped(connection.get(), job.get()));
}

bool CupsClient::cancelJob(int jobId, const QString& jobName)
{
    if (jobId <= 0)
        return false;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    const Connection connection;
    if (!connection)
        return false;
    // Asked first on the same connection: an id given to another job is not cancelled.
    IppPtr job =
        ask(connection.get(), IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri, {"job-state", "job-name"});
    ipp_attribute_t* state = job ? ippFindAttribute(job.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    if (!state) {
        connection.timedOut();
        return false;
    }
    ipp_attribute_t* name = ippFindAttribute(job.get(), "job-name", IPP_TAG_NAME);
    if (!jobName.isEmpty() && name && QString::fromUtf8(ippGetString(name, 0, nullptr)) != jobName)
        return false;
    switch (ippGetInteger(state, 0)) {
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return true;
    case IPP_JSTATE_COMPLETED:
        return false;
    default:
        break;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    IppPtr response(cupsDoRequest(connection.get(), request, "/jobs/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        connection.timedOut();
        return false;
    }
    return true;
}
