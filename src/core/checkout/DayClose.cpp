/*
 * Draws up a day's close, files it as PDF and CSV, and then resets the counters in the settings.
 * prepare() computes the report, archive() stores it and reset() starts the next period, in that
 * order, so counters are cleared only after their figures are on the disk. The CSV is what makes a
 * close: when its number is above the last close in the settings, the reset is still missing.
 * unresetCloseEnd() detects this state; prepare() then starts after that close, and
 * finishInterrupted() makes up for the reset where nothing was sold since.
 */
#include "core/checkout/DayClose.h"

#include "base/os/FileError.h"
#include "base/os/Files.h"
#include "base/settings/IniWriteError.h"
#include "base/settings/RegisterSettings.h"
#include "core/checkout/SalesLedger.h"
#include "core/os/Clock.h"
#include "core/printers/PdfBytesPagePrinter.h"
#include "core/printing/PrintDayClose.h"
#include "core/settings/RegisterName.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
const QString kFolderName = QStringLiteral("Abschl\u00FCsse");

// The fields of the CSV row that starts with `name`.
QStringList csvRow(const QStringList& rows, const QString& name)
{
    // Compares the whole first field. Without a match the list is empty, and value(1) on it gives
    // the callers an empty string instead of failing.
    for (const QString& row : rows)
        if (row.section(u';', 0, 0) == name)
            return row.split(u';');
    return {};
}
} // namespace

DayClose::DayClose(RegisterFile settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock)
{
}

QString DayClose::folder(const ProgramInfo& program)
{
    return QDir(SalesLedger::protocolFolder(program.folder)).filePath(kFolderName);
}

// Pads to four digits: 7 gives "Abschluss_0007.csv". From 10000 on the name simply grows longer.
QString DayClose::fileName(int number, const QString& extension)
{
    return QStringLiteral("Abschluss_%1.%2").arg(number, 4, 10, QChar(u'0')).arg(extension);
}

int DayClose::highestNumber(const QString& folder)
{
    // Takes any count of digits, so numbers beyond four places are found too. A PDF without its
    // CSV also counts, which keeps its number from being given out again. A missing or empty
    // folder yields 0.
    static const QRegularExpression pattern(QStringLiteral("^Abschluss_(\\d+)\\.(csv|pdf)$"));
    int highest = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const auto match = pattern.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    }
    return highest;
}

bool DayClose::hasSales(const RegisterSettings& settings)
{
    return settings.period.anySales;
}

// Returns where the newest filed close ended if its reset is missing, otherwise nullopt. With 6 as
// the last close in the settings and Abschluss_0007.csv in the folder, close 7 was filed but not
// reset. `number` receives the highest number in either case.
std::optional<SalesPeriodMark> DayClose::unresetCloseEnd(const RegisterSettings& settings,
                                                         int* number)
{
    const QString closes = folder(m_settings.program());
    const int highest = highestNumber(closes);
    *number = highest;
    if (highest <= settings.period.lastClose)
        return std::nullopt;
    QFile file(QDir(closes).filePath(fileName(highest, QStringLiteral("csv"))));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt; // a PDF whose CSV a cut took: no close
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    const QStringList until = csvRow(rows, QStringLiteral("Bis"));
    const QStringList voucher = csvRow(rows, QStringLiteral("Bonnummer"));
    const QStringList protocol = csvRow(rows, QStringLiteral("Protokoll"));
    SalesPeriodMark mark;
    mark.when = QDateTime::fromString(until.value(1), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    bool ok = false;
    const qint64 id = voucher.value(1).toLongLong(&ok);
    // A voucher number that cannot be read leaves the mark's own default in place; a missing
    // protocol offset becomes 0.
    if (ok)
        mark.voucherNumber = id;
    mark.protocolFile = protocol.value(1);
    mark.offset = protocol.value(2).toLongLong();
    if (!mark.isSet())
        return std::nullopt;
    return mark;
}

DayCloseReport DayClose::prepare()
{
    const RegisterSettings settings = m_settings.read();
    const ProgramInfo& program = m_settings.program();
    int number = 0;
    // A close whose reset is missing ends the period all the same: nothing is closed twice.
    const SalesPeriodMark start =
        unresetCloseEnd(settings, &number).value_or(SalesPeriod::start(settings));
    // Only computes and stores nothing. The new number comes from the folder, not from the
    // settings: after Abschluss_0007 the next is 8, whether or not close 7 was reset.
    return DayCloseReport::compute(settings, start, RegisterName::of(settings, program),
                                   SalesLedger::protocolFolder(program.folder), m_clock.now(),
                                   highestNumber(folder(program)) + 1);
}

bool DayClose::archive(const DayCloseReport& report, QString* errorGerman)
{
    const QString closes = folder(m_settings.program());
    const QString where = QDir::toNativeSeparators(closes);
    int error = 0;
    if (!Files::folderExists(closes) && !Files::createFolderDurably(closes, &error)) {
        *errorGerman =
            QStringLiteral("Der Ordner f\u00FCr die Tagesabschl\u00FCsse\n%1\nl\u00E4sst "
                           "sich nicht anlegen (%2).")
                .arg(where, FileError::german(error));
        return false;
    }
    m_pdfPath = QDir(closes).filePath(fileName(report.number, QStringLiteral("pdf")));
    m_csvPath = QDir(closes).filePath(fileName(report.number, QStringLiteral("csv")));
    // One existing file of the pair is enough to refuse, since the folder may have changed after
    // prepare() chose the number.
    if (Files::fileExists(m_pdfPath) || Files::fileExists(m_csvPath)) {
        *errorGerman = QStringLiteral("Der Tagesabschluss Nr. %1 ist schon im Ordner\n%2\nund "
                                      "wird nicht \u00FCberschrieben.")
                           .arg(report.number)
                           .arg(where);
        return false;
    }
    // Drawn into memory first, so a failure while drawing leaves no file behind.
    PdfBytesPagePrinter pdf;
    const PrintJobResult drawn = PrintDayClose(pdf, report, m_settings.program());
    if (!drawn.ok) {
        *errorGerman = QStringLiteral("Der Tagesabschluss l\u00E4sst sich nicht als PDF "
                                      "erzeugen. %1")
                           .arg(drawn.errorGerman);
        return false;
    }
    // The PDF first: a CSV, which makes the close, never lacks its PDF.
    for (const auto& [path, bytes] : {std::pair{m_pdfPath, pdf.pdf()}, {m_csvPath, report.csv()}}) {
        if (!Files::replaceAtomically(path, bytes, &error)) {
            // Without its CSV the PDF is no close, yet highestNumber() would count it and the next
            // close would skip this number. If the PDF itself fails, the CSV has not been written
            // yet.
            if (path == m_csvPath)
                Files::removeDurably(m_pdfPath);
            *errorGerman = QStringLiteral("Der Tagesabschluss l\u00E4sst sich nicht speichern:\n"
                                          "%1\n(%2). Die Z\u00E4hler bleiben, wie sie sind.")
                               .arg(QDir::toNativeSeparators(path), FileError::german(error));
            return false;
        }
    }
    return true;
}

bool DayClose::reset(const DayCloseReport& report, QString* errorGerman)
{
    // The cleared counters, the start of the next period and the number of this close go out in a
    // single write. The period starts at the report's end, not at the time of the reset, so sales
    // made in between belong to the next close.
    std::vector<SettingsEntry> entries = RegisterWrites::counterReset();
    entries.push_back(SalesPeriod::salesCountReset());
    for (const SettingsEntry& e : SalesPeriod::startEntries(report.end))
        entries.push_back(e);
    // Once this number is stored, unresetCloseEnd() no longer reports the close as unfinished.
    entries.push_back(RegisterWrites::lastDayClose(report.number));
    try {
        m_settings.write(entries);
    } catch (const IniWriteError& e) {
        *errorGerman = e.germanMessage() +
                       QStringLiteral("\n\nDer Tagesabschluss Nr. %1 ist gespeichert, aber die "
                                      "Z\u00E4hler wurden NICHT zur\u00FCckgesetzt.")
                           .arg(report.number);
        return false;
    }
    return true;
}

// Completes a close that was filed but not reset. `message` stays untouched when there is none;
// otherwise it tells what was done or why not.
DayClose::Interrupted DayClose::finishInterrupted(QString* message)
{
    const RegisterSettings settings = m_settings.read();
    int number = 0;
    const auto end = unresetCloseEnd(settings, &number);
    if (!end)
        return Interrupted::None;
    const QString protocols = SalesLedger::protocolFolder(m_settings.program().folder);
    const auto current = SalesPeriod::here(protocols, settings, m_clock.now());
    // Either sign counts as a sale: a voucher number different from the one at the close, or a
    // protocol entry after its end. Resetting then would wipe counts that the filed close does not
    // contain.
    const bool soldSince = current.voucherNumber != end->voucherNumber ||
                           !SalesPeriod::readSince(protocols, *end).entries.empty();
    if (soldSince) {
        *message = QStringLiteral("Nach dem Tagesabschluss Nr. %1 wurden die Z\u00E4hler nicht "
                                  "zur\u00FCckgesetzt, und seither wurde verkauft. Die Z\u00E4hler "
                                  "bleiben, wie sie sind; der n\u00E4chste Tagesabschluss "
                                  "beginnt nach Nr. %1.")
                       .arg(number);
        return Interrupted::Sold;
    }
    // Number and end are all that reset() reads from a report, so the figures need not be computed
    // again.
    DayCloseReport closed;
    closed.number = number;
    closed.end = *end;
    if (!reset(closed, message))
        return Interrupted::Failed;
    *message = QStringLiteral("Der Tagesabschluss Nr. %1 wurde vor dem Zur\u00FCcksetzen der "
                              "Z\u00E4hler unterbrochen. Die Z\u00E4hler sind jetzt "
                              "zur\u00FCckgesetzt.")
                   .arg(number);
    return Interrupted::Finished;
}
