/*
 * Turns one IniDocument into typed settings, and turns figures of the register back into entries
 * for the file. Reading goes through storedText(), which takes section and key from the schema
 * row, so a missing key arrives as empty text and the conversion of each value decides what that
 * means. All values of a reading come from the same document and so from one state of the file.
 * The RegisterWrites functions only build entries; nothing is stored until the caller passes them
 * to a write.
 */
#include "base/settings/RegisterSettings.h"

#include "base/settings/IniDocument.h"
#include "base/settings/SettingsFile.h"
#include "base/settings/SettingsSchema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

using namespace SettingsSchema;

namespace {
QString storedText(const IniDocument& doc, const Setting& setting)
{
    return doc.read(setting.section, setting.key);
}

VoucherElement element(const IniDocument& doc, const Setting& fontSize, const Setting& x,
                       const Setting& y)
{
    return {storedText(doc, fontSize),
            storedText(doc, x),
            storedText(doc, y),
            {fontSize.key, x.key, y.key}};
}

qint16 toInt16(const QString& text)
{
    const auto v = StoredValues::number(text);
    if (!v || *v < -32768.5 || *v >= 32767.5)
        return 0;
    return qint16(std::nearbyint(*v));
}

// "FFFF80" or "#FF8040" as "#FFFF80"; empty for anything else.
QString webColor(const QString& stored)
{
    // Exactly six hex digits count, so "ff8040" gives "#FF8040" and a seven-digit decimal colour
    // number such as 4227327 gives an empty string.
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const auto match = pattern.match(stored.trimmed());
    return match.hasMatch() ? u'#' + match.captured(1).toUpper() : QString();
}

// periodStart() writes with this format and salesPeriod() parses with it; after a change here, a
// start already stored would read as invalid.
const QString kPeriodTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// A whole number where one is stored; nullopt for the empty text too.
std::optional<qint64> storedWhole(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return StoredValues::wholeNumber(text);
}

// Nothing or zero: a figure that counts no sale.
bool isZero(const QString& text)
{
    const auto amount = StoredValues::amount(text);
    // Text that is no amount is not zero, so a damaged figure counts as a sale rather than hiding
    // one.
    return text.trimmed().isEmpty() || (amount && amount->units() == 0);
}

SalesPeriodSettings salesPeriod(const IniDocument& doc)
{
    SalesPeriodSettings p;
    p.start = QDateTime::fromString(storedText(doc, kPeriodStart), kPeriodTimeFormat);
    p.protocolFile = storedText(doc, kPeriodProtocol);
    p.offset = storedWhole(storedText(doc, kPeriodOffset)).value_or(0);
    p.startVoucher = storedWhole(storedText(doc, kPeriodVoucher));
    p.lastClose = storedText(doc, kLastDayClose).trimmed().toInt();
    p.voucherNumber = storedText(doc, kVoucherNumber);
    p.salesCount = storedText(doc, kSalesCount);
    const QString takings = storedText(doc, kTakings);
    p.anySales = !isZero(takings) || !isZero(p.salesCount.text());
    for (int n = 1; n <= kSalesCounters.count; ++n) {
        // TZ1 lands in counters[0]; the array has 36 places, so the schema's count must not grow
        // beyond it.
        p.counters[size_t(n - 1)] = storedText(doc, kSalesCounters(n));
        p.anySales = p.anySales || !isZero(p.counters[size_t(n - 1)].text());
    }
    return p;
}

// Infinity and NaN are refused along with missing numbers; 0 is the last resort when the first-run
// element has no number either.
double numberOr(const StoredNumber& stored, const StoredNumber& firstRun)
{
    const std::optional<double>& v = stored.value();
    if (v && std::isfinite(*v))
        return *v;
    return firstRun.value().value_or(0.0);
}
} // namespace

VoucherElement::Placed VoucherElement::placed(const VoucherElement& firstRun) const
{
    const double size = numberOr(fontSize, firstRun.fontSize);
    // A stored size of 0 or -3 yields the first-run size, while x and y may be zero or negative.
    return {size > 0 ? size : firstRun.fontSize.value().value_or(0.0), numberOr(x, firstRun.x),
            numberOr(y, firstRun.y)};
}

VoucherLayout VoucherLayout::read(const IniDocument& doc)
{
    VoucherLayout v;
    v.name = element(doc, kNameFontSize, kNameX, kNameY);
    v.date = element(doc, kDateFontSize, kDateX, kDateY);
    v.rollWidth = storedText(doc, kRollWidth);
    v.price = element(doc, kPriceFontSize, kPriceX, kPriceY);
    v.id = element(doc, kIdFontSize, kIdX, kIdY);
    for (const VoucherText& line : kVoucherTexts)
        v.textLines.push_back(
            {storedText(doc, line.text), element(doc, line.fontSize, line.x, line.y)});
    return v;
}

RegisterSettings RegisterSettings::read(const IniDocument& doc, const ProgramInfo& program)
{
    RegisterSettings s;
    const auto general = [&doc](const Setting& setting) { return storedText(doc, setting); };
    s.splash = general(kSplash);
    s.registerName = general(kRegisterName);
    s.password = general(kPassword);
    s.pictureName = general(kPicture);
    s.voucher = VoucherLayout::read(doc);
    s.voucherNumber = general(kVoucherNumber);
    s.salesCount = general(kSalesCount);
    s.receiptOnlyAdvancesId = general(kReceiptOnlyAdvancesId);
    s.autoReceipt = general(kAutoReceipt);
    s.autoReceiptUnits = general(kAutoReceiptUnits);
    s.noVouchers = general(kNoVouchers);
    s.noDrawer = general(kNoDrawer);
    s.webServerStart = toInt16(general(kWebServerStart));
    s.webServer = {general(kWebServerForm), general(kWebServerPath), general(kWebServerExe),
                   general(kWebServerParameters1), general(kWebServerParameters2)};
    s.pageName1 = general(kPageName1);
    s.pageName2 = general(kPageName2);
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        Article& a = s.articles[n];
        a.name = storedText(doc, kArticleNames(n));
        a.price = storedText(doc, kArticlePrices(n));
        a.salesCounter = storedText(doc, kSalesCounters(n));
        a.color = storedText(doc, kArticleColors(n));
        a.webColor = webColor(storedText(doc, kWebColors(n)));
    }
    // Only slots up to kSlotsPerPage get a highlight from the file; the others keep the value an
    // Article starts with.
    for (int k = 1; k <= ArticleTable::kSlotsPerPage; ++k)
        s.articles[k].highlight = storedText(doc, kArticleHighlights(k));
    s.logoFolder = general(kLogoFolder);
    s.pictureFile = s.logoFolder.isEmpty() ? program.pathOf(s.pictureName)
                                           : program.pathOf(s.logoFolder + u'/' + s.pictureName);
    s.openingCash = storedText(doc, kOpeningCash);
    s.takingsText = storedText(doc, kTakings);
    // A missing KSumme means no sale yet, as a missing TZn or ID does.
    const auto takings = s.takingsText.text().trimmed().isEmpty()
                             ? std::optional(Regional::Currency())
                             : s.takingsText.value();
    // Takings that cannot be read become 0 as well, so takingsReadable is what tells them from a
    // true zero.
    s.takings = takings.value_or(Regional::Currency());
    s.takingsReadable = takings.has_value();
    s.period = salesPeriod(doc);
    return s;
}

std::optional<qint64> SalesPeriodSettings::storedVoucherNumber() const
{
    // Starts from the text, so an empty ID gives nullopt and stays distinct from a stored 0.
    return storedWhole(voucherNumber.text());
}

RegisterSettings RegisterSettings::read(SettingsFile& file)
{
    return read(file.snapshot(), file.program());
}

std::optional<RegisterSettings> RegisterSettings::readFile(const QString& path)
{
    // load() instead of snapshot() keeps an unreadable file apart from a missing one: the first
    // gives nullopt, the second gives settings read from an empty document.
    const std::optional<IniDocument> doc = SettingsFile::load(path);
    if (!doc)
        return std::nullopt;
    return read(*doc, ProgramInfo::forFolder(QFileInfo(path).path()));
}

QString RegisterSettings::filePath(const ProgramInfo& program)
{
    return SettingsFile(program).IniPath();
}

namespace RegisterWrites {

// `count` is the counter's new total, not a step: slot 3 with 12 stores TZ3=12. The slot is not
// checked here and must lie in 1..36, the range the reading covers. The counter's entry comes
// first, so a failed IniWriteAll() names it.
std::vector<SettingsFile::Entry> soldUnit(int slot, qint64 count, qint64 voucherNumber,
                                          std::optional<Regional::Currency> takings)
{
    std::vector<SettingsFile::Entry> entries{
        {kAuswertung, salesCounter(slot), QString::number(count)},
        RegisterWrites::voucherNumber(voucherNumber)};
    if (takings)
        entries.push_back(RegisterWrites::takings(*takings));
    return entries;
}

SettingsFile::Entry voucherNumber(qint64 number)
{
    return {kVoucherNumber.section, kVoucherNumber.key, QString::number(number)};
}

SettingsFile::Entry salesCount(qint64 sales)
{
    return {kSalesCount.section, kSalesCount.key, QString::number(sales)};
}

SettingsFile::Entry takings(Regional::Currency takings)
{
    return {kTakings.section, kTakings.key, takings.text()};
}

SettingsFile::Entry password(const QString& stored)
{
    return {kPassword.section, kPassword.key, stored};
}

// Gives 38 entries, two sums and 36 counters. ID, Verkaeufe and the period keys are not among them
// and keep their values unless the caller adds entries for them.
std::vector<SettingsFile::Entry> counterReset()
{
    const QString zero = QStringLiteral("0");
    std::vector<SettingsFile::Entry> entries{{kOpeningCash.section, kOpeningCash.key, zero},
                                             {kTakings.section, kTakings.key, zero}};
    for (int k = 1; k <= kSalesCounters.count; ++k)
        entries.push_back({kSalesCounters.section, kSalesCounters.key(k), zero});
    return entries;
}

// An unknown voucher number is stored as empty text, which reads back as nullopt and not as 0. The
// time keeps whole seconds only.
std::vector<SettingsFile::Entry> periodStart(const QDateTime& when, const QString& protocolFile,
                                             qint64 offset, std::optional<qint64> voucherNumber)
{
    return {
        {kPeriodStart.section, kPeriodStart.key, when.toString(kPeriodTimeFormat)},
        {kPeriodProtocol.section, kPeriodProtocol.key, protocolFile},
        {kPeriodOffset.section, kPeriodOffset.key, QString::number(offset)},
        {kPeriodVoucher.section, kPeriodVoucher.key,
         voucherNumber ? QString::number(*voucherNumber) : QString()},
    };
}

SettingsFile::Entry lastDayClose(int number)
{
    return {kLastDayClose.section, kLastDayClose.key, QString::number(number)};
}

} // namespace RegisterWrites

namespace SettingNames {

QString voucherNumber()
{
    return kVoucherNumber.key;
}

QString salesCounter(int n)
{
    return kSalesCounters.key(n);
}

QString openingCash()
{
    return kOpeningCash.key;
}

QString takings()
{
    return kTakings.key;
}

} // namespace SettingNames
