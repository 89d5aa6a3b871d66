/*
 * Gathers what one register's program folder holds into a single record. read() first settles
 * which folder is meant through programFolderOf(), the one step that can make it give up. Then the
 * settings, the day closes and the sales protocols are read in turn; each reader fills its own
 * fields of the same record and adds what it cannot read to the shared problem list, so a bad file
 * costs only its own content. The row helpers at the end turn the head of a close's CSV into a
 * Close and touch no files.
 */
#include "core/sale/RegisterRecords.h"

#include "base/os/ByteOrderMark.h"
#include "base/settings/RegisterSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kProtocolFolder = QStringLiteral("Protokolle");
const QString kClosesFolder = QStringLiteral("Abschl\u00FCsse");
const QString kSettingsFileName = QStringLiteral("TOVI-Kasse.ini");
// A close's leading rows are few; a file is read no further than this.
constexpr qint64 kCloseHeadBytes = 64 * 1024;

// A field that is not there and one that is not a whole number both give nullopt, so "Bons" alone
// and "Bons;;" both mean that no voucher number is known.
std::optional<qint64> voucherField(const QStringList& fields, int index)
{
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const qint64 value = fields.at(index).trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// On either failure the name and the voucher number stay empty; read() relies on the empty name to
// fall back to the folder's name.
void readSettings(RegisterRecords& records)
{
    const QString path = QDir(records.folder).filePath(kSettingsFileName);
    // Asked before reading so that a missing file and an unreadable one get different messages.
    if (!QFileInfo::exists(path)) {
        records.problems.push_back({path, 0,
                                    QStringLiteral("fehlt; Name und Bonnummer der Kasse "
                                                   "sind nicht bekannt")});
        return;
    }
    const std::optional<RegisterSettings> settings = RegisterSettings::readFile(path);
    if (!settings) {
        records.problems.push_back({path, 0, QStringLiteral("kann nicht gelesen werden")});
        return;
    }
    // A name of blanks only becomes empty here and so counts as no name in read().
    records.name = settings->registerName.trimmed();
    records.voucherNumber = settings->voucherNumber.text().trimmed();
}

void readCloses(RegisterRecords& records)
{
    // At most nine digits, so that the number in the name fits an int: 999999999 is below
    // 2147483647 and toInt() cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^Abschluss_(\\d{1,9})\\.csv$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QDir folder(QDir(records.folder).filePath(kProtocolFolder + u'/' + kClosesFolder));
    const auto names = folder.entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        QFile file(folder.filePath(name));
        auto close = file.open(QIODevice::ReadOnly)
                         ? RegisterRecords::readCloseRows(file.read(kCloseHeadBytes))
                         : std::nullopt;
        // The number inside the file must agree with the one in its name: "Abschluss_0012.csv" has
        // to begin with "Abschluss;12". Leading zeros make no difference, as both sides are
        // compared as numbers. A file that cannot be opened ends here too.
        if (!close || close->number != match.captured(1).toInt()) {
            records.problems.push_back({file.fileName(), 0,
                                        QStringLiteral("ist kein lesbarer Tagesabschluss "
                                                       "(\u201EAbschluss;%1\u201C fehlt)")
                                            .arg(match.captured(1).toInt())});
            continue;
        }
        close->file = file.fileName();
        records.closes.append(*close);
    }
    // The folder lists by name, where "Abschluss_10.csv" comes before "Abschluss_9.csv"; the
    // closes are wanted by number. Two files with the same number, such as 7 and 0007, both stay,
    // in no fixed order.
    std::sort(records.closes.begin(), records.closes.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
}

// Merges the protocols in the order salesProtocols() gives, oldest day first. An entry carries its
// line number but not its file, so after merging only the problems still tell which protocol they
// came from.
void readProtocols(RegisterRecords& records)
{
    const QString folder = QDir(records.folder).filePath(kProtocolFolder);
    for (const QString& path : ProtocolReader::salesProtocols(folder)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            records.problems.push_back(
                {path, 0,
                 QStringLiteral("kann nicht gelesen werden (%1)").arg(file.errorString())});
            continue;
        }
        // The file is read once, and the same bytes are parsed and kept. A register that sells
        // meanwhile therefore cannot make the entries differ from the stored copy.
        RegisterRecords::Protocol protocol{QFileInfo(path).fileName(), file.readAll()};
        auto contents = ProtocolReader::parse(protocol.bytes, path);
        records.entries.insert(records.entries.end(),
                               std::make_move_iterator(contents.entries.begin()),
                               std::make_move_iterator(contents.entries.end()));
        records.problems.insert(records.problems.end(), contents.problems.begin(),
                                contents.problems.end());
        records.protocols.append(std::move(protocol));
    }
}
} // namespace

// Walks the row once, with `quoted` telling whether a ";" separates or belongs to the text. The
// row "a;b";c gives two fields when its first part is quoted: a;b and c. A quote may also open in
// the middle of a field, and one that is never closed takes in the rest of the row.
QStringList RegisterRecords::splitCsvRow(QStringView row)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        if (quoted) {
            // Must be tested before the single quote: a doubled quote stands for one quote
            // character, and the second is skipped so that it does not end the quoted part.
            if (c == u'"' && i + 1 < row.size() && row[i + 1] == u'"') {
                field.append(c);
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field.append(c);
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    // The last field has no separator after it. Because of this line the result has at least one
    // field, even for an empty row, and a row ending in ";" has an empty last field.
    fields.append(field);
    return fields;
}

// The first row decides whether this is a close at all; the rows after it are picked by their key
// in any order, and unknown keys are passed over. A key that comes twice keeps its last value.
std::optional<RegisterRecords::Close> RegisterRecords::readCloseRows(const QByteArray& csv)
{
    const QString text = ByteOrderMark::decode(csv);
    Close close;
    bool numbered = false;
    int rows = 0;
    // The rows are views into `text`, which must therefore outlive the loop.
    for (QStringView row : QStringView(text).split(u'\n')) {
        if (++rows > 32)
            break;
        if (row.endsWith(u'\r'))
            row.chop(1);
        const QStringList fields = splitCsvRow(row);
        // Safe to take without a check, since splitCsvRow() returns at least one field. The key is
        // compared as it stands, neither trimmed nor with case ignored.
        const QString& key = fields.first();
        const QString value = fields.value(1).trimmed();
        if (rows == 1) {
            bool ok = false;
            close.number = value.toInt(&ok);
            numbered = key == u"Abschluss" && ok && close.number > 0;
            if (!numbered)
                return std::nullopt;
        } else if (key == u"Von") {
            close.from = value;
        } else if (key == u"Bis") {
            close.to = value;
        } else if (key == u"Bons") {
            close.firstVoucher = voucherField(fields, 1);
            close.lastVoucher = voucherField(fields, 2);
        }
    }
    return numbered ? std::optional(close) : std::nullopt;
}

// `why` must point to a string, as it is written on each failure; on success it is left as it was.
std::optional<QString> RegisterRecords::programFolderOf(const QString& given, QString* why)
{
    QFileInfo info(given);
    if (given.isEmpty() || !info.isDir()) {
        *why = QStringLiteral("ist kein Ordner oder nicht vorhanden");
        return std::nullopt;
    }
    // Going up is right only when the chosen "Protokolle" has no "Protokolle" of its own; if it
    // has one, it is itself the program folder and stays.
    QDir dir(info.absoluteFilePath());
    // The "Protokolle" folder itself was chosen: the program folder is above it.
    if (dir.dirName().compare(kProtocolFolder, Qt::CaseInsensitive) == 0 &&
        !dir.exists(kProtocolFolder))
        dir.cdUp();
    // One of the two is enough. Without the settings file the folder is still read and the lack
    // becomes a problem.
    if (!dir.exists(kProtocolFolder) && !dir.exists(kSettingsFileName)) {
        *why = QStringLiteral("ist kein Programmordner einer Kasse (weder \u201EProtokolle\u201C "
                              "noch \u201E%1\u201C darin)")
                   .arg(kSettingsFileName);
        return std::nullopt;
    }
    return QDir::cleanPath(dir.absolutePath());
}

std::optional<RegisterRecords> RegisterRecords::read(const QString& given, QString* why)
{
    const auto folder = programFolderOf(given, why);
    if (!folder)
        return std::nullopt;
    const QDir dir(*folder);
    RegisterRecords records;
    records.folder = *folder;
    records.canonicalFolder = dir.canonicalPath();
    readSettings(records);
    // Has to follow readSettings(), which supplies the stored name. A root folder such as "/" has
    // no name of its own, so its whole path is used instead.
    if (records.name.isEmpty()) {
        records.name = dir.dirName().isEmpty() ? records.folder : dir.dirName();
        records.namedAfterFolder = true;
    }
    readCloses(records);
    readProtocols(records);
    return records;
}
