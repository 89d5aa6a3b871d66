/*
 * Builds the complete list of settings a new register starts with and hands it out in two ways.
 * WriteDefaultSettings() passes the list to the settings file, while FirstRunVoucherLayout() puts
 * the same list into a document in memory and reads the voucher layout from there. Both depend on
 * FirstRunEntries(), so a default changed there reaches the file and the layout alike.
 */
#include "settings/FirstRunSettings.h"

#include "settings/LoadSettings.h"
#include "settings/SettingKeys.h"

#include <functional>

namespace {
using namespace SettingKeys;
// Marks the keys after which the first-run file has an empty line.
constexpr bool kGroupEnd = true;

// Writes key(1)..key(36) with value(n); an empty line follows slot 36 when asked.
void writeSlots(std::vector<SettingsFile::Entry>& out, const QString& section, QString (*key)(int),
                const std::function<QString(int)>& value, bool emptyLineAfterLast)
{
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        out.push_back({section, key(n), value(n), emptyLineAfterLast && n == ArticleTable::kSlots});
}
} // namespace

std::vector<SettingsFile::Entry> FirstRunEntries(const ProgramInfo& program)
{
    std::vector<SettingsFile::Entry> entries;
    // Converts the text once and returns a function that ignores the slot number. The inner
    // function holds its own copy of the string, so it stays valid after this call has returned.
    const auto constant = [](const char* v) {
        return [s = QString::fromUtf8(v)](int) { return s; };
    };
    writeSlots(
        entries, kTasten, articleName,
        [](int n) { return QStringLiteral("Taste ") + QString::number(n); }, true);
    // Neither "0" nor empty, the two prices that ArticleTable::isHiddenPrice() takes as hidden, so
    // all 36 slots start with a visible key.
    writeSlots(entries, kTasten, articlePrice, constant("1,"), true);
    writeSlots(entries, kTasten, articleColor, constant("4227327"), true);
    writeSlots(entries, kTasten, highlight, constant("0"), true);
    // Opening cash and takings need a written "0": CashFigures::compute() treats an empty text as
    // no amount, and a new register would show the error word instead of zero.
    entries.push_back({kAuswertung, kOpeningCash, QStringLiteral("0")});
    entries.push_back({kAuswertung, kTakings, QStringLiteral("0")});
    // A count of "0" also keeps an article out of the evaluation, because
    // SalesEvaluation::isListed() accepts only texts that sort after it.
    writeSlots(entries, kAuswertung, salesCounter, constant("0"), true);

    const QString quote = QStringLiteral("\"");
    // The one value in the list that depends on the program folder; it ends up in the second set
    // of web server parameters.
    const QString webRoot = program.pathOf(QStringLiteral("Webservice"));
    // A row of the table below. It has no section because the loop after the table puts each row
    // into kGeneral, and a row without a third value gets no empty line after it.
    struct GeneralKey
    {
        QString key;
        QString value;
        bool emptyLineAfter = false;
    };
    // Rows are added in the order written here, and kGroupEnd closes a group, so a new key belongs
    // before the row that ends its group. The voucher number starts as "0" rather than empty,
    // which lets SalesPeriod::here() read it as a number.
    const GeneralKey general[] = {
        {kRollWidth, QStringLiteral("70")},
        {kPassword, QString()},
        {kLogoFolder, QStringLiteral("Logos")},
        {kPageName1, QStringLiteral("Getr\u00E4nke")},
        {kPageName2, QStringLiteral("Essen")},
        {kPicture, QString(), kGroupEnd},
        {kNameFontSize, QStringLiteral("27")},
        {kNameX, QStringLiteral("0")},
        {kNameY, QStringLiteral("25"), kGroupEnd},
        {kPriceFontSize, QStringLiteral("12")},
        {kPriceX, QStringLiteral("30")},
        {kPriceY, QStringLiteral("37"), kGroupEnd},
        {kDateFontSize, QStringLiteral("10")},
        {kDateX, QStringLiteral("52")},
        {kDateY, QStringLiteral("38"), kGroupEnd},
        {headerText(1), QStringLiteral("a M\u00E4rkle f\u00FCr ..")},
        {headerFontSize(1), QStringLiteral("12")},
        {headerX(1), QStringLiteral("0")},
        {headerY(1), QStringLiteral("18"), kGroupEnd},
        {headerText(2), QStringLiteral("by Wendrich")},
        {headerFontSize(2), QStringLiteral("7")},
        {headerX(2), QStringLiteral("0")},
        {headerY(2), QStringLiteral("40"), kGroupEnd},
        {headerText(3), QString()},
        {headerFontSize(3), QStringLiteral("7")},
        {headerX(3), QStringLiteral("60")},
        {headerY(3), QStringLiteral("20")},
        {kVoucherNumber, QStringLiteral("0")},
        {kIdFontSize, QStringLiteral("4")},
        {kIdX, QStringLiteral("61")},
        {kIdY, QStringLiteral("15"), kGroupEnd},
        {kAutoReceipt, QStringLiteral("0")},
        {kAutoReceiptUnits, QStringLiteral("5"), kGroupEnd},
        {kReceiptOnlyAdvancesId, QStringLiteral("1"), kGroupEnd},
        {kNoVouchers, QStringLiteral("0"), kGroupEnd},
        {kNoDrawer, QStringLiteral("1"), kGroupEnd},
        {kRegisterName, QString(), kGroupEnd},
        {kWebServerStart, QStringLiteral("0")},
        {kWebServerPath, QStringLiteral("Webservice")},
        {kWebServerExe, QStringLiteral("Webserver.exe")},
        {kWebServerForm, QStringLiteral("1")},
        {kWebServerParameters1, QStringLiteral("/Start /Minimized /Bind=") + quote +
                                    QStringLiteral("0.0.0.0") + quote +
                                    QStringLiteral(" /NoConfirm=true /Port=80")},
        {kWebServerParameters2,
         QStringLiteral("/Start /Minimized /Bind=") + quote + QStringLiteral("0.0.0.0") + quote +
             QStringLiteral(" /Root=") + quote + webRoot + quote +
             QStringLiteral(" /NoConfirm=true /Port=80"),
         kGroupEnd},
    };
    for (const GeneralKey& g : general)
        entries.push_back({kGeneral, g.key, g.value, g.emptyLineAfter});
    writeSlots(entries, kWebColor, webColor, constant("FFFF80"), false);
    return entries;
}

// The program comes from the settings object itself, so the web root in the entries fits the
// folder of the program these settings belong to.
void WriteDefaultSettings(SettingsFile& settings)
{
    settings.IniWriteAll(FirstRunEntries(settings.program()));
}

// Goes through key names and texts just as a load from a settings document does, instead of
// repeating the numbers in a second table that could drift from the first.
VoucherLayout FirstRunVoucherLayout()
{
    IniDocument doc;
    // The folder "/" only fills the web server parameters and touches no position, font size or
    // header text.
    for (const SettingsFile::Entry& e :
         FirstRunEntries(ProgramInfo::forFolder(QStringLiteral("/"))))
        doc.write(e.section, e.key, e.value, e.emptyLineAfter);
    return ReadVoucherLayout(doc);
}
