/*
 * Books sold units into the day's sales protocol and the settings file, and writes the separate
 * receipt protocol. load() takes the stored counters into memory, openSalesProtocol() begins a
 * checkout, and bookUnit() is then called for each unit until closeSalesProtocol(). The members
 * hold the running counters, voucher number and takings; bookUnit() changes them only after the
 * settings write succeeded. Methods that can fail leave a German text in m_lastError, which the
 * next failure replaces.
 */
#include "core/checkout/SalesLedger.h"

#include "base/os/FileError.h"
#include "base/os/Files.h"
#include "base/os/TextFile.h"
#include "base/os/Windows1252.h"
#include "base/settings/IniWriteError.h"
#include "base/settings/RegisterSettings.h"
#include "base/settings/WorkingFolders.h"
#include "core/os/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <unistd.h>

// 43 equals signs, written after the units of each receipt in the receipt protocol.
const QString SalesLedger::kSeparatorLine = QString(43, u'=');

SalesLedger::SalesLedger(RegisterFile settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock)
{
}

// Slots count from 1 and the arrays from 0, so slot n is at n - 1. A stored text that is not a
// number counts as 0 here, and its text is kept so that unreadableCounters() can name it; a null
// string marks a readable one.
void SalesLedger::load(const RegisterSettings& settings)
{
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        const StoredCount& count = settings.articles[n].salesCounter;
        m_counters[n - 1] = count.value().value_or(0);
        m_unreadableCounters[n - 1] = count.value() ? QString() : count.text();
    }
    const StoredCount& number = settings.voucherNumber;
    m_voucherNumber = number.value().value_or(0);
    m_unreadableVoucherNumber = number.value() ? QString() : number.text();
    m_takings = settings.takings;
    m_takingsReadable = settings.takingsReadable;
    m_salesCount = settings.salesCount.value().value_or(0);
}

// An unreadable voucher number is named for any order, since every booked unit takes a number. An
// article's counter is named only when the order has units of it: with units in slot 2 alone, a
// bad counter in slot 5 is not mentioned.
QStringList SalesLedger::unreadableCounters(const OrderUnits& units) const
{
    QStringList keys;
    if (!m_unreadableVoucherNumber.isNull())
        keys << SettingNames::voucherNumber() +
                    QStringLiteral(" = \u201E%1\u201C").arg(m_unreadableVoucherNumber);
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        if (units[n - 1] > 0 && !m_unreadableCounters[n - 1].isNull())
            keys << SettingNames::salesCounter(n) +
                        QStringLiteral(" = \u201E%1\u201C").arg(m_unreadableCounters[n - 1]);
    return keys;
}

QString SalesLedger::protocolFolder(const QString& programFolderPath)
{
    return QDir(programFolderPath).filePath(WorkingFolders::kProtocols);
}

// The date is read from the clock at each call, so every day has its own file.
QString SalesLedger::protocolPath(const QString& prefix) const
{
    const QString folder = protocolFolder(m_settings.program().folder);
    return QDir(folder).filePath(prefix + Regional::formatDdMmYy(m_clock.now().date()) +
                                 QStringLiteral(".txt"));
}

// Creates the folder when it is missing. The reason for a failure goes to m_lastError, and both
// callers put their own sentence in front of it, so they must not set m_lastError before they have
// read it.
bool SalesLedger::protocolFolderReady()
{
    const QString folder = protocolFolder(m_settings.program().folder);
    int error = 0;
    if (!Files::folderExists(folder) && !Files::createFolderDurably(folder, &error)) {
        m_lastError = QStringLiteral("Der Ordner f\u00FCr die Protokolle\n%1\nfehlt und l\u00E4sst "
                                     "sich nicht anlegen (%2).")
                          .arg(QDir::toNativeSeparators(folder), FileError::german(error));
        return false;
    }
    if (!(QFileInfo(folder).permissions() & QFileDevice::WriteOwner)) {
        m_lastError = QStringLiteral("Der Ordner f\u00FCr die Protokolle\n%1\nist "
                                     "schreibgesch\u00FCtzt.")
                          .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return true;
}

// Begins a checkout: the unit count goes back to 0, so the next booked unit counts as a new sale.
// Call it once per checkout, before the first bookUnit(). The file name is fixed here, so units
// booked after midnight still go to the file that was opened.
bool SalesLedger::openSalesProtocol()
{
    closeSalesProtocol();
    m_takingsSkipped = false;
    m_unitsThisCheckout = 0;
    m_protocol.setFileName(protocolPath(QStringLiteral("Kassen-Protokoll_")));
    const QString path = QDir::toNativeSeparators(m_protocol.fileName());
    if (!protocolFolderReady()) {
        m_lastError =
            QStringLiteral("Das Verkaufsprotokoll kann nicht ge\u00F6ffnet werden. ") + m_lastError;
        return false;
    }
    if (!Files::isMarkedWritable(m_protocol.fileName())) {
        m_lastError = QStringLiteral("Das Verkaufsprotokoll\n%1\nkann nicht ge\u00F6ffnet werden "
                                     "(die Datei ist schreibgesch\u00FCtzt).")
                          .arg(path);
        return false;
    }
    // Has to be asked before open(), which creates a missing file.
    const bool isNew = !m_protocol.exists();
    // Unbuffered: a line that failed must not stay in a buffer and reach the file later.
    if (!m_protocol.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        // Taken at once, because later calls may change errno.
        const int error = errno;
        m_lastError = QStringLiteral("Das Verkaufsprotokoll\n%1\nkann nicht ge\u00F6ffnet werden "
                                     "(%2).")
                          .arg(path, FileError::german(error));
        return false;
    }
    // The name of a new day's file is durable only with its folder.
    if (isNew)
        Files::syncFolder(QFileInfo(m_protocol.fileName()).absolutePath());
    return true;
}

bool SalesLedger::settingsWritable()
{
    if (Files::isMarkedWritable(m_settings.path()))
        return true;
    m_lastError = QStringLiteral("Die Einstellungsdatei\n%1\nist schreibgesch\u00FCtzt (oder ihr "
                                 "Ordner).\n\nOhne gespeicherte Z\u00E4hler w\u00FCrden "
                                 "Bonnummern doppelt vergeben. Deshalb verkauft die Kasse erst "
                                 "wieder, wenn die Datei beschrieben werden kann; dann einfach "
                                 "noch einmal \u201EBon drucken\u201C dr\u00FCcken.")
                      .arg(QDir::toNativeSeparators(m_settings.path()));
    return false;
}

void SalesLedger::closeSalesProtocol()
{
    if (m_protocol.isOpen())
        m_protocol.close();
}

// One line for one unit: date, time, article name and price text, separated by semicolons. The
// clock is read once, so date and time belong to the same moment even at midnight.
QString SalesLedger::unitLine(const Article& article) const
{
    const QDateTime now = m_clock.now();
    return Regional::shortDate(now.date()) + u';' + Regional::longTime(now.time()) + u';' +
           article.name + u';' + article.price.text();
}

// Cuts the protocol back to `size` bytes and syncs it, so that the removal too survives a power
// cut. If the file had 1200 bytes and a failed write left 1215, it has 1200 again, and the next
// appended line starts there.
bool SalesLedger::takeBackProtocol(qint64 size)
{
    return ::ftruncate(m_protocol.handle(), off_t(size)) == 0 &&
           ::fdatasync(m_protocol.handle()) == 0;
}

// Books one unit in a fixed order: the sum is checked, the protocol line synced, the settings
// written, and only then the members changed. For slot 3 with counter 11, voucher number 57,
// takings 100.00 and a price of 2.50, the settings get 12, 58 and 102.50. Each result other than
// Booked leaves the members' counts as they were, so the same unit can be tried again.
SalesLedger::BookStep SalesLedger::bookUnit(int slot, const Article& article)
{
    // Checked before anything is written: a price that is no amount, or a sum that cannot be
    // formed, touches neither the protocol nor the settings.
    const auto& price = article.price.value();
    const auto takings = price ? m_takings.plus(*price) : std::nullopt;
    if (!takings) {
        m_lastError = QStringLiteral("Der Preis \u201E%1\u201C von \u201E%2\u201C kann nicht zu "
                                     "den Einnahmen addiert werden.")
                          .arg(article.price.text(), article.name);
        return BookStep::PriceFailed;
    }
    const QString path = QDir::toNativeSeparators(m_protocol.fileName());
    if (!m_protocol.isOpen()) {
        m_lastError =
            QStringLiteral("Das Verkaufsprotokoll\n%1\nist nicht ge\u00F6ffnet.").arg(path);
        return BookStep::ProtocolFailed;
    }
    // The point to cut back to, both when the line fails and when the settings write after it
    // fails.
    const qint64 sizeBefore = m_protocol.size();
    const QByteArray line = Windows1252::encode(unitLine(article)) + "\r\n";
    // The line must be on the disk before the number is stored. A power cut between the two leaves
    // a line whose unit is not counted, rather than a counted unit without a line.
    const bool written = m_protocol.write(line) == line.size() && m_protocol.flush() &&
                         ::fdatasync(m_protocol.handle()) == 0;
    if (!written) {
        // Saved first, since taking the line back makes system calls that may overwrite errno.
        const int error = errno;
        takeBackProtocol(sizeBefore);
        m_lastError = QStringLiteral("Das Verkaufsprotokoll\n%1\nkann nicht geschrieben werden "
                                     "(%2).")
                          .arg(path, FileError::german(error));
        return BookStep::ProtocolFailed;
    }
    const qint64 count = m_counters.at(slot - 1) + 1;
    const qint64 number = m_voucherNumber + 1;
    // Counter, voucher number and takings go together with every unit: after a power cut
    // no voucher number that was printed is handed out again and no money is missing.
    // A stored takings text that is not an amount is never replaced: it may be the only record.
    std::vector<SettingsEntry> entries = RegisterWrites::soldUnit(
        slot, count, number, m_takingsReadable ? takings : std::optional<Regional::Currency>());
    // The first unit of a checkout counts the sale, in the same write.
    const qint64 sales = m_salesCount + (m_unitsThisCheckout == 0 ? 1 : 0);
    // With 40 sales stored and three units in this checkout, the first unit writes 41 and the
    // other two leave it out. The unit count rises only after a successful write, so when the
    // first unit fails, the next one booked counts the sale.
    if (sales != m_salesCount)
        entries.push_back(RegisterWrites::salesCount(sales));
    try {
        m_settings.write(entries);
    } catch (const IniWriteError& e) {
        // The unit is not sold: no voucher may carry a number that is not stored.
        const bool takenBack = takeBackProtocol(sizeBefore);
        m_lastError = e.germanMessage() +
                      QStringLiteral("\n\nDamit keine Bonnummer doppelt vergeben wird, ist dieser "
                                     "Artikel nicht verkauft") +
                      (takenBack ? QStringLiteral(" (auch nicht im Protokoll).")
                                 : QStringLiteral("; seine Zeile im Verkaufsprotokoll lie\u00DF "
                                                  "sich aber nicht mehr entfernen.")) +
                      QStringLiteral(" Die Kasse verkauft wieder, sobald die Datei beschrieben "
                                     "werden kann; dann einfach noch einmal \u201EBon "
                                     "drucken\u201C dr\u00FCcken.");
        return BookStep::SettingsFailed;
    }
    // From here the settings are stored, so the members follow them.
    m_counters.at(slot - 1) = count;
    m_voucherNumber = number;
    m_takings = *takings;
    m_salesCount = sales;
    ++m_unitsThisCheckout;
    // The unit is sold although the stored takings stayed untouched. The flag makes
    // takingsWarning() report this until the next openSalesProtocol() clears it.
    if (!m_takingsReadable)
        m_takingsSkipped = true;
    return BookStep::Booked;
}

QString SalesLedger::takingsWarning() const
{
    if (!m_takingsSkipped)
        return QString();
    return QStringLiteral("Die gespeicherten Einnahmen (KSumme) sind kein Betrag und wurden nicht "
                          "\u00FCberschrieben. Bitte in den Einstellungen pr\u00FCfen.");
}

// Stores the number held in memory, which WriteReceiptLog() may have advanced without writing it.
bool SalesLedger::storeVoucherNumber()
{
    try {
        m_settings.write({RegisterWrites::voucherNumber(m_voucherNumber)});
    } catch (const IniWriteError& e) {
        m_lastError = e.germanMessage();
        return false;
    }
    return true;
}

// An amount that cannot be read or added leaves the takings unchanged. In the failures after that,
// the sum in memory already includes the amount while the stored one does not.
bool SalesLedger::addTakings(const QString& totalText)
{
    const auto amount = Regional::Currency::fromText(totalText);
    const auto sum = amount ? m_takings.plus(*amount) : std::nullopt;
    if (!sum) {
        m_lastError = QStringLiteral("Der Betrag \u201E%1\u201C kann nicht zu den Einnahmen "
                                     "addiert werden.")
                          .arg(totalText);
        return false;
    }
    m_takings = *sum;
    if (!m_takingsReadable) {
        // Never replace a stored value that could not be read: it may be the only record.
        m_lastError = QStringLiteral("Die gespeicherten Einnahmen (KSumme) sind kein Betrag und "
                                     "wurden nicht \u00FCberschrieben. Bitte in den "
                                     "Einstellungen pr\u00FCfen.");
        return false;
    }
    try {
        m_settings.write({RegisterWrites::takings(m_takings)});
    } catch (const IniWriteError& e) {
        m_lastError = e.germanMessage();
        return false;
    }
    return true;
}

// Writes one line per unit, not per article, and then the separator. Two units of slot 1 and one
// of slot 4 give three unit lines, and with `advanceVoucherNumber` the number rises by 3. An order
// without units still writes the separator.
bool SalesLedger::WriteReceiptLog(const OrderUnits& units, const ArticleTable& articles,
                                  bool advanceVoucherNumber)
{
    QStringList lines;
    qint64 advance = 0;
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        for (qint64 u = 0; u < units[n - 1]; ++u) {
            lines << unitLine(articles[n]);
            if (advanceVoucherNumber)
                ++advance;
        }
    }
    lines << kSeparatorLine;
    const QString path = protocolPath(QStringLiteral("Quittungs-Protokoll_"));
    if (!protocolFolderReady()) {
        m_lastError =
            QStringLiteral("Das Quittungsprotokoll kann nicht geschrieben werden. ") + m_lastError;
        return false;
    }
    if (!Files::isMarkedWritable(path) || !TextFile::appendLines(path, lines)) {
        m_lastError = QStringLiteral("Das Quittungsprotokoll\n%1\nkann nicht geschrieben werden.")
                          .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Advanced only after the lines were appended, so a failed log uses up no numbers. This
    // changes memory alone; storeVoucherNumber() brings the number to the settings.
    m_voucherNumber += advance;
    return true;
}
