/*
 * Keeps the list of documents that were not printed in one text file, one line per document, with
 * fields separated by semicolons. load() reads the file through decode() into three lists:
 * documents, followed print jobs, and lines that could not be parsed. store() swaps in a new
 * document list and writes all three back through encode(), or removes the file once all three are
 * empty. A line that does not parse completely is kept as text instead of being dropped.
 * removeCopy() works apart from the list and deletes a single PDF from the print output folder.
 */
#include "checkout/UnprintedDocuments.h"

#include "platform/FileError.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Windows1252.h"
#include "sale/OpenOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {
const QString kFileName = QStringLiteral("Nachdruck.txt");
// The folder main() gives the printer for PDF files.
const QString kPdfFolderName = QStringLiteral("Druckausgabe");
// The first field of a line tells its type. Lines already on disk carry these words, so changing
// one makes those lines unreadable.
const QString kVoucher = QStringLiteral("Bon");
const QString kReceipt = QStringLiteral("Quittung");
const QString kFollowedJob = QStringLiteral("Auftrag");
constexpr qint64 kLargestNumber = 999999999999999;

// The percent sign has to go first: replaced last, it would also hit the codes just inserted and
// turn %3B into %253B. "5%;" becomes "5%25%3B". Afterwards the text holds no semicolon and no line
// break that could split a field or a line.
QString escaped(QString text)
{
    return text.replace(u'%', QStringLiteral("%25"))
        .replace(u';', QStringLiteral("%3B"))
        .replace(u'\r', QStringLiteral("%0D"))
        .replace(u'\n', QStringLiteral("%0A"));
}

// Accepts only the four codes that escaped() writes. Any other use of a percent sign gives
// nullopt, which makes the whole line unreadable.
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
        // The length check catches a code that is cut off: for "%D" at the end, mid() returns just
        // "D", which reads as 13 and would pass for a carriage return.
        if (!ok || i + 2 >= text.size() ||
            (code != '%' && code != ';' && code != '\r' && code != '\n'))
            return std::nullopt;
        out += QChar(code);
        i += 2;
    }
    return out;
}

std::optional<qint64> wholeNumber(const QString& text, qint64 lowest, qint64 highest)
{
    // toLongLong() alone would also take a sign or surrounding blanks, and isDigit() accepts
    // digits of other scripts, hence both tests. The bounds themselves are allowed values.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.isEmpty() || v < lowest || v > highest)
        return std::nullopt;
    return v;
}

std::optional<FailedPrint> decodeLine(const QString& line)
{
    const QStringList f = line.split(u';');
    // The count can be exact because semicolons inside a field are stored as %3B, and split()
    // keeps empty fields such as a missing PDF path.
    if (f.size() == 6 && f[0] == kVoucher) {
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
        return p;
    }
    if (f.size() == 3 && f[0] == kReceipt) {
        const QStringList q = f[1].split(u',');
        const auto pdf = unescaped(f[2]);
        if (q.size() != ArticleTable::kSlots || !pdf)
            return std::nullopt;
        std::array<QString, ArticleTable::kSlots> quantities;
        // A single bad quantity rejects the whole line, so a receipt is never restored with only
        // part of its units.
        for (int n = 0; n < ArticleTable::kSlots; ++n) {
            const auto units = wholeNumber(q[n], 0, OpenOrder::kMaxUnits);
            if (!units)
                return std::nullopt;
            quantities[size_t(n)] = QString::number(*units);
        }
        FailedPrint p = FailedPrint::receipt(quantities);
        p.pdfPath = *pdf;
        return p;
    }
    return std::nullopt;
}

// A followed job is three fields of its own with a complete document line behind them.
// "Auftrag;7;Bon 12;Bon;12;3;2,50;Cola;" gives job 7 named "Bon 12"; the rest, joined again, is
// voucher 12 of slot 3 with an empty PDF path. The job number is capped at the largest int, so the
// cast below cannot change it.
std::optional<WatchedPrint> decodeFollowedLine(const QString& line)
{
    const QStringList f = line.split(u';');
    if (f.size() < 4 || f[0] != kFollowedJob)
        return std::nullopt;
    const auto jobId = wholeNumber(f[1], 1, std::numeric_limits<int>::max());
    const auto jobName = unescaped(f[2]);
    auto document = decodeLine(f.mid(3).join(u';'));
    if (!jobId || !jobName || !document)
        return std::nullopt;
    return WatchedPrint{int(*jobId), std::move(*document), *jobName};
}

QString encodeLine(const FailedPrint& p)
{
    if (p.kind == FailedPrint::Kind::Voucher)
        return QStringList{
            kVoucher,         QString::number(p.voucherNumber), QString::number(p.slot),
            escaped(p.price), escaped(p.articleName),           escaped(p.pdfPath)}
            .join(u';');
    // An empty quantity is written as 0, because wholeNumber() refuses empty text and the line
    // could not be read back. It therefore returns as "0", not as empty.
    QStringList quantities;
    for (const QString& q : p.receiptQuantities)
        quantities << (q.isEmpty() ? QStringLiteral("0") : escaped(q));
    return QStringList{kReceipt, quantities.join(u','), escaped(p.pdfPath)}.join(u';');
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

QByteArray UnprintedDocuments::encode(const std::vector<FailedPrint>& documents,
                                      const QStringList& unreadable,
                                      const std::vector<WatchedPrint>& followed)
{
    QByteArray bytes;
    for (const FailedPrint& p : documents)
        bytes += Windows1252::encode(encodeLine(p)) + "\r\n";
    for (const WatchedPrint& job : followed)
        bytes += Windows1252::encode(QStringList{kFollowedJob, QString::number(job.jobId),
                                                 escaped(job.jobName), encodeLine(job.document)}
                                         .join(u';')) +
                 "\r\n";
    // These lines are written as they were read, without escaping them again; otherwise their
    // percent signs would grow with every store.
    for (const QString& line : unreadable)
        bytes += Windows1252::encode(line) + "\r\n";
    return bytes;
}

std::vector<FailedPrint> UnprintedDocuments::decode(const QByteArray& bytes,
                                                    QStringList* unreadable,
                                                    std::vector<WatchedPrint>* followed)
{
    std::vector<FailedPrint> documents;
    for (const QString& line : TextFile::splitLines(Windows1252::decode(bytes))) {
        if (line.isEmpty())
            continue;
        // The order of the attempts decides where a line ends up: document, followed job,
        // unreadable. A caller that passes no `followed` list gets the job lines in `unreadable`,
        // and without that list they are skipped.
        if (auto p = decodeLine(line))
            documents.push_back(std::move(*p));
        else if (auto job = followed ? decodeFollowedLine(line) : std::nullopt)
            followed->push_back(std::move(*job));
        else if (unreadable)
            unreadable->append(line);
    }
    return documents;
}

bool UnprintedDocuments::load(QString* error)
{
    // decode() appends to the followed and unreadable lists, so without clearing them a second
    // load() would hold their entries twice. A missing file leaves all three empty and counts as
    // success.
    m_documents.clear();
    m_followed.clear();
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
    m_documents = decode(file.readAll(), &m_unreadable, &m_followed);
    return true;
}

bool UnprintedDocuments::store(std::vector<FailedPrint> documents, QString* error)
{
    // The new list replaces the old one before anything is written and stays in memory when the
    // write fails, as the error text tells the cashier.
    m_documents = std::move(documents);
    int errorNumber = 0;
    const bool stored =
        m_documents.empty() && m_followed.empty() && m_unreadable.isEmpty()
            ? Files::removeDurably(path())
            : Files::replaceAtomically(path(), encode(m_documents, m_unreadable, m_followed),
                                       &errorNumber);
    // `errorNumber` is filled by the replacing branch only. When removing the file fails it is
    // still 0, and the message then gives write protection as the reason.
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
    const QFileInfo copy(pdfPath);
    // Canonical paths resolve links and "..", so the comparison is between real folders. The
    // result is empty when the folder does not exist, which is refused below. Only files directly
    // in the folder match: one in a subfolder "alt" has that subfolder as its parent and stays.
    const QString folder = QFileInfo(pdfFolder()).canonicalFilePath();
    if (folder.isEmpty() || !copy.isFile() || copy.isSymLink() ||
        copy.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0 ||
        QFileInfo(copy.absolutePath()).canonicalFilePath() != folder)
        return false;
    return QFile::remove(copy.absoluteFilePath());
}
