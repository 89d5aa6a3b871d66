/*
 * Turns four lists in memory (documents, followed jobs, vouchers to print, unreadable lines) into
 * the lines of one text file and back. load() fills them through decode(), which tries the line
 * decoders in turn; store() takes a new document list and writes all four through encode(), so
 * what setFollowed() and setToPrint() changed reaches the disk with the next store(). After a
 * start, settleToPrint() moves booked vouchers into the documents in memory. The encoders and
 * decoders mirror each other: a field changed on one side must change on the other, or lines
 * already written become unreadable.
 */
#include "core/checkout/UnprintedDocuments.h"

#include "base/os/FileError.h"
#include "base/os/Files.h"
#include "base/os/TextFile.h"
#include "base/os/Windows1252.h"
#include "core/sale/OpenOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {
const QString kFileName = QStringLiteral("Nachdruck.txt");
// The folder main() gives the printer for PDF files.
const QString kPdfFolderName = QStringLiteral("Druckausgabe");
// The first field of a line. The decoders compare it exactly, so with a changed tag the lines of
// existing files would end up among the unreadable ones.
const QString kVoucher = QStringLiteral("Bon");
const QString kReceipt = QStringLiteral("Quittung");
const QString kFollowedJob = QStringLiteral("Auftrag");
const QString kToPrint = QStringLiteral("Offen");
constexpr qint64 kLargestNumber = 999999999999999;

// "%" has to go first: replaced later, it would escape the signs of the other codes again, and ";"
// would become "%253B" instead of "%3B".
QString escaped(QString text)
{
    return text.replace(u'%', QStringLiteral("%25"))
        .replace(u';', QStringLiteral("%3B"))
        .replace(u'\r', QStringLiteral("%0D"))
        .replace(u'\n', QStringLiteral("%0A"));
}

// Undoes escaped(). In "a%3Bb" the "%" at index 1 reads "3B" = 59, the semicolon, and the loop
// goes on at "b". A code that escaped() does not write ("%41") or one cut short at the end ("%2")
// gives nullopt, which makes the whole line unreadable.
std::optional<QString> unescaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        bool ok = false;
        const int code = text.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok || i + 2 >= text.size() ||
            (code != '%' && code != ';' && code != '\r' && code != '\n'))
            return std::nullopt;
        out += QChar(code);
        i += 2;
    }
    return out;
}

// The loop refuses signs, blanks and digits of other scripts before the conversion; an empty text
// passes the loop but fails in the conversion. Both limits are allowed values.
std::optional<qint64> wholeNumber(const QString& text, qint64 lowest, qint64 highest)
{
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.isEmpty() || v < lowest || v > highest)
        return std::nullopt;
    return v;
}

// The job at the end of a line (see the header); false when it is there but unreadable.
bool decodeJob(const QStringList& f, qsizetype at, FailedPrint& p)
{
    // No field at `at` means no job, and `p` keeps its job fields as they were. Otherwise two
    // fields must follow, which decodeLine() ensures by its size checks.
    if (f.size() == at)
        return true;
    const auto jobId = wholeNumber(f[at], 1, std::numeric_limits<int>::max());
    const auto jobName = unescaped(f[at + 1]);
    if (!jobId || !jobName)
        return false;
    p.jobId = int(*jobId);
    p.jobName = *jobName;
    return true;
}

std::optional<FailedPrint> decodeLine(const QString& line)
{
    const QStringList f = line.split(u';');
    // The split keeps empty fields, so a voucher without a PDF copy, which ends in ";", still has
    // 6 fields; the job makes them 8.
    if ((f.size() == 6 || f.size() == 8) && f[0] == kVoucher) {
        const auto number = wholeNumber(f[1], 1, kLargestNumber);
        const auto slot = wholeNumber(f[2], 1, ArticleTable::kSlots);
        const auto price = unescaped(f[3]);
        const auto name = unescaped(f[4]);
        const auto pdf = unescaped(f[5]);
        if (!number || !slot || !price || !name || !pdf)
            return std::nullopt;
        Article article;
        article.name = *name;
        article.price = *price;
        FailedPrint p = FailedPrint::voucher(int(*slot), *number, article);
        p.pdfPath = *pdf;
        if (!decodeJob(f, 6, p))
            return std::nullopt;
        return p;
    }
    if ((f.size() == 3 || f.size() == 5) && f[0] == kReceipt) {
        const QStringList q = f[1].split(u',');
        const auto pdf = unescaped(f[2]);
        // The count is checked before the loop indexes `q`, so a line with fewer or more
        // quantities than slots is refused as a whole.
        if (q.size() != ArticleTable::kSlots || !pdf)
            return std::nullopt;
        std::array<QString, ArticleTable::kSlots> quantities;
        for (int n = 0; n < ArticleTable::kSlots; ++n) {
            const auto units = wholeNumber(q[n], 0, OpenOrder::kMaxUnits);
            if (!units)
                return std::nullopt;
            // Written anew from the number, so "007" comes back as "7".
            quantities[size_t(n)] = QString::number(*units);
        }
        FailedPrint p = FailedPrint::receipt(quantities);
        p.pdfPath = *pdf;
        if (!decodeJob(f, 3, p))
            return std::nullopt;
        return p;
    }
    return std::nullopt;
}

std::optional<WatchedPrint> decodeFollowedLine(const QString& line)
{
    const QStringList f = line.split(u';');
    if (f.size() < 4 || f[0] != kFollowedJob)
        return std::nullopt;
    const auto jobId = wholeNumber(f[1], 1, std::numeric_limits<int>::max());
    const auto jobName = unescaped(f[2]);
    // The document's own line stands unescaped at the end and may have 3, 5, 6 or 8 fields, so
    // everything from the fourth field on is joined again and decoded like a line of its own.
    auto document = decodeLine(f.mid(3).join(u';'));
    if (!jobId || !jobName || !document)
        return std::nullopt;
    return WatchedPrint{int(*jobId), std::move(*document), *jobName};
}

std::optional<FailedPrint> decodeToPrintLine(const QString& line)
{
    if (!line.startsWith(kToPrint + u';'))
        return std::nullopt;
    auto voucher = decodeLine(line.mid(kToPrint.size() + 1));
    // A receipt, or a voucher that already carries a job, does not belong in such a line and makes
    // it unreadable.
    if (!voucher || voucher->kind != FailedPrint::Kind::Voucher || voucher->jobId != 0)
        return std::nullopt;
    return voucher;
}

QString encodeLine(const FailedPrint& p)
{
    QStringList f;
    if (p.kind == FailedPrint::Kind::Voucher) {
        f = QStringList{kVoucher,         QString::number(p.voucherNumber), QString::number(p.slot),
                        escaped(p.price), escaped(p.articleName),           escaped(p.pdfPath)};
    } else {
        QStringList quantities;
        // An empty quantity is written as "0", because wholeNumber() refuses an empty text and the
        // whole receipt would be unreadable. After loading it is therefore "0", no longer empty.
        for (const QString& q : p.receiptQuantities)
            quantities << (q.isEmpty() ? QStringLiteral("0") : escaped(q));
        f = QStringList{kReceipt, quantities.join(u','), escaped(p.pdfPath)};
    }
    // Without a job both fields are left out; a written 0 would be refused by decodeJob(), which
    // accepts ids from 1.
    if (p.jobId > 0)
        f << QString::number(p.jobId) << escaped(p.jobName);
    return f.join(u';');
}
} // namespace

UnprintedDocuments::UnprintedDocuments(ProgramInfo program) : m_program(std::move(program)) {}

QString UnprintedDocuments::pathIn(const ProgramInfo& program)
{
    return program.pathOf(kFileName);
}

QString UnprintedDocuments::pdfFolder() const
{
    return m_program.pathOf(kPdfFolderName);
}

// The order holds within each list, not across them: unreadable lines move to the end of the file
// when it is rewritten.
QByteArray UnprintedDocuments::encode(const std::vector<FailedPrint>& documents,
                                      const QStringList& unreadable,
                                      const std::vector<WatchedPrint>& followed,
                                      const std::vector<FailedPrint>& toPrint)
{
    QByteArray bytes;
    for (const FailedPrint& p : documents)
        bytes += Windows1252::encode(encodeLine(p)) + "\r\n";
    for (const FailedPrint& p : toPrint)
        bytes += Windows1252::encode(kToPrint + u';' + encodeLine(p)) + "\r\n";
    for (const WatchedPrint& job : followed)
        bytes += Windows1252::encode(QStringList{kFollowedJob, QString::number(job.jobId),
                                                 escaped(job.jobName), encodeLine(job.document)}
                                         .join(u';')) +
                 "\r\n";
    // Not escaped, since these lines are kept as they were read; escaping would change them with
    // each rewrite.
    for (const QString& line : unreadable)
        bytes += Windows1252::encode(line) + "\r\n";
    return bytes;
}

std::vector<FailedPrint> UnprintedDocuments::decode(const QByteArray& bytes,
                                                    QStringList* unreadable,
                                                    std::vector<WatchedPrint>* followed,
                                                    std::vector<FailedPrint>* toPrint)
{
    std::vector<FailedPrint> documents;
    for (const QString& line : TextFile::splitLines(Windows1252::decode(bytes))) {
        if (line.isEmpty())
            continue;
        // The first decoder that accepts the line takes it. When the caller passes no list for
        // followed jobs or vouchers to print, such lines count as unreadable, and without that
        // list too they are dropped.
        if (auto p = decodeLine(line))
            documents.push_back(std::move(*p));
        else if (auto job = followed ? decodeFollowedLine(line) : std::nullopt)
            followed->push_back(std::move(*job));
        else if (auto voucher = toPrint ? decodeToPrintLine(line) : std::nullopt)
            toPrint->push_back(std::move(*voucher));
        else if (unreadable)
            unreadable->append(line);
    }
    return documents;
}

bool UnprintedDocuments::load(QString* error)
{
    // Cleared first, so that a missing or unopenable file leaves all four lists empty rather than
    // holding older entries.
    m_documents.clear();
    m_followed.clear();
    m_toPrint.clear();
    m_unreadable.clear();
    QFile file(path());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Die Liste der nicht gedruckten Belege\n%1\nl\u00E4sst sich "
                                "nicht lesen (%2).")
                     .arg(QDir::toNativeSeparators(path()), file.errorString());
        return false;
    }
    m_documents = decode(file.readAll(), &m_unreadable, &m_followed, &m_toPrint);
    return true;
}

// With a stored voucher number of 41, voucher 41 joins the documents and voucher 42 is dropped.
// The list to print is empty afterwards in either case.
std::vector<FailedPrint> UnprintedDocuments::settleToPrint(qint64 bookedVoucherNumber)
{
    std::vector<FailedPrint> booked;
    for (FailedPrint& p : m_toPrint)
        if (p.voucherNumber <= bookedVoucherNumber)
            booked.push_back(std::move(p));
    m_toPrint.clear();
    // Copied, not moved, because the same vouchers are also returned.
    m_documents.insert(m_documents.end(), booked.begin(), booked.end());
    return booked;
}

bool UnprintedDocuments::store(std::vector<FailedPrint> documents, QString* error)
{
    m_documents = std::move(documents);
    int errorNumber = 0;
    // The file is removed when all four lists are empty; a single followed job or unreadable line
    // is enough to keep it. `errorNumber` stays 0 when the removal fails, and the message then
    // uses the fixed text.
    const bool stored =
        m_documents.empty() && m_followed.empty() && m_toPrint.empty() && m_unreadable.isEmpty()
            ? Files::removeDurably(path())
            : Files::replaceAtomically(
                  path(), encode(m_documents, m_unreadable, m_followed, m_toPrint), &errorNumber);
    if (!stored)
        *error = QStringLiteral("Die Liste der nicht gedruckten Belege\n%1\nkann nicht "
                                "gespeichert werden (%2). Sie gilt nur, bis die Kasse endet.")
                     .arg(QDir::toNativeSeparators(path()),
                          errorNumber ? FileError::german(errorNumber)
                                      : QStringLiteral("schreibgesch\u00FCtzt"));
    return stored;
}

bool UnprintedDocuments::removeCopy(const QString& pdfPath) const
{
    if (pdfPath.isEmpty())
        return false;
    // Canonical paths have links and ".." resolved, so "Druckausgabe/../x.pdf" is compared by the
    // folder it really lies in and refused. Files in subfolders are refused as well. A missing PDF
    // folder has an empty canonical path, which ends the check at once.
    const QFileInfo copy(pdfPath);
    const QString folder = QFileInfo(pdfFolder()).canonicalFilePath();
    if (folder.isEmpty() || !copy.isFile() || copy.isSymLink() ||
        copy.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0 ||
        QFileInfo(copy.absolutePath()).canonicalFilePath() != folder)
        return false;
    return QFile::remove(copy.absoluteFilePath());
}
