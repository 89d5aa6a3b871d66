#include "checkout/SalesLedger.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Windows1252.h"
#include "settings/IniWriteError.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "settings/WorkingFolders.h"

#include <QDir>
#include <cmath>
#include <unistd.h>

namespace {
namespace Keys = SettingKeys;

// A stored count; a missing (empty) one is 0, anything but a whole number is nullopt.
std::optional<qint64> storedCount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const auto v = Regional::toNumber(text);
    if (!v || std::fabs(*v) > 9e15 || std::floor(*v) != *v)
        return std::nullopt;
    return qint64(*v);
}
} // namespace

const QString SalesLedger::kSeparatorLine = QString(43, u'=');

SalesLedger::SalesLedger(SettingsFile& settings, const Clock& clock)
    : m_settings(settings), m_clock(clock)
{
}

void SalesLedger::load(const MainSettings& settings)
{
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        const QString& text = settings.articles[n].salesCounter;
        const auto count = storedCount(text);
        m_counters[n - 1] = count.value_or(0);
        m_unreadableCounters[n - 1] = count ? QString() : text;
    }
    const auto number = storedCount(settings.voucherNumber);
    m_voucherNumber = number.value_or(0);
    m_unreadableVoucherNumber = number ? QString() : settings.voucherNumber;
    m_takings = settings.takings;
    m_takingsReadable = settings.takingsReadable;
}

QStringList SalesLedger::unreadableCounters(const OrderUnits& units) const
{
    QStringList keys;
    if (!m_unreadableVoucherNumber.isNull())
        keys << QStringLiteral("ID = \u201E%1\u201C").arg(m_unreadableVoucherNumber);
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        if (units[n - 1] > 0 && !m_unreadableCounters[n - 1].isNull())
            keys << QStringLiteral("TZ%1 = \u201E%2\u201C").arg(n).arg(m_unreadableCounters[n - 1]);
    return keys;
}

QString SalesLedger::protocolFolder(const QString& programFolderPath)
{
    return QDir(programFolderPath).filePath(WorkingFolders::kProtocols);
}

QString SalesLedger::protocolPath(const QString& prefix) const
{
    const QString folder = protocolFolder(m_settings.program().folder);
    return QDir(folder).filePath(prefix + Regional::formatDdMmYy(m_clock.now().date()) +
                                 QStringLiteral(".txt"));
}

bool SalesLedger::openSalesProtocol()
{
    closeSalesProtocol();
    m_protocol.setFileName(protocolPath(QStringLiteral("Kassen-Protokoll_")));
    const bool writable = Files::isMarkedWritable(m_protocol.fileName());
    if (!writable || !m_protocol.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_lastError =
            QStringLiteral("Das Verkaufsprotokoll\n%1\nkann nicht ge\u00F6ffnet werden "
                           "(%2).")
                .arg(QDir::toNativeSeparators(m_protocol.fileName()),
                     writable ? m_protocol.errorString() : QStringLiteral("schreibgesch\u00FCtzt"));
        return false;
    }
    return true;
}

void SalesLedger::closeSalesProtocol()
{
    if (m_protocol.isOpen())
        m_protocol.close();
}

QString SalesLedger::unitLine(const Article& article) const
{
    const QDateTime now = m_clock.now();
    return Regional::shortDate(now.date()) + u';' + Regional::longTime(now.time()) + u';' +
           article.name + u';' + article.price;
}

SalesLedger::BookStep SalesLedger::bookUnit(int slot, const Article& article)
{
    const QByteArray line = Windows1252::encode(unitLine(article)) + "\r\n";
    const bool written = m_protocol.isOpen() && m_protocol.write(line) == line.size() &&
                         m_protocol.flush() && ::fdatasync(m_protocol.handle()) == 0;
    if (!written) {
        m_lastError = QStringLiteral("Das Verkaufsprotokoll\n%1\nkann nicht geschrieben werden "
                                     "(Datentr\u00E4ger voll oder schreibgesch\u00FCtzt?).")
                          .arg(QDir::toNativeSeparators(m_protocol.fileName()));
        return BookStep::ProtocolFailed;
    }
    ++m_voucherNumber;
    const qint64 count = ++m_counters.at(slot - 1);
    try {
        // The voucher number goes with every unit, so that after a power cut no voucher
        // number that was already printed is handed out again.
        m_settings.IniWriteAll(
            {{Keys::kAuswertung, Keys::salesCounter(slot), QString::number(count)},
             {Keys::kGeneral, Keys::kVoucherNumber, QString::number(m_voucherNumber)}});
    } catch (const IniWriteError& e) {
        m_lastError = e.germanMessage();
        return BookStep::SettingsFailed;
    }
    return BookStep::Booked;
}

bool SalesLedger::storeVoucherNumber()
{
    try {
        m_settings.IniWrite(Keys::kGeneral, Keys::kVoucherNumber, QString::number(m_voucherNumber));
    } catch (const IniWriteError& e) {
        m_lastError = e.germanMessage();
        return false;
    }
    return true;
}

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
        m_settings.IniWrite(Keys::kAuswertung, Keys::kTakings, m_takings.text());
    } catch (const IniWriteError& e) {
        m_lastError = e.germanMessage();
        return false;
    }
    return true;
}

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
    if (!Files::isMarkedWritable(path) || !TextFile::appendLines(path, lines)) {
        m_lastError = QStringLiteral("Das Quittungsprotokoll\n%1\nkann nicht geschrieben werden.")
                          .arg(QDir::toNativeSeparators(path));
        return false;
    }
    m_voucherNumber += advance;
    return true;
}
