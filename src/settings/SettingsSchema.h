#pragma once

#include <QString>
#include <functional>
#include <vector>

// Every setting of the register's settings file, described once: its section, its key,
// the value a new register starts with, what the settings dialog stores for an empty
// field, and what kind of value it holds. The first-run file, the dialog's save and the
// typed reading (RegisterSettings) all work from these rows, so a key cannot be spelled
// twice or forgotten in one of them. Only settings/ includes this header.
namespace SettingsSchema {

// What a value is, as the reading converts it.
enum class Kind {
    Text,     // kept as stored
    Number,   // a German number ("5", "2,5"), counters and limits
    Amount,   // money, read exactly ("1,", "2,50")
    Switch,   // 0, 1 or 2 (a greyed check box)
    Colour,   // a colour number (decimal BGR) or a web colour (hex RGB)
    Position, // millimetres from the paper's top left corner
    FontSize, // points
};

// One key of the settings file.
struct Setting
{
    QString section;
    QString key;
    QString firstRun;
    QString whenEmpty;
    Kind kind = Kind::Text;
};

// Sections, in the order the first run creates them.
inline const QString kTasten = QStringLiteral("Tasten");
inline const QString kAuswertung = QStringLiteral("Auswertung");
inline const QString kGeneral = QStringLiteral("General");
inline const QString kWebColor = QStringLiteral("WebColor");

// A family of numbered keys (TN1..TN36, BZeile1..BZeile3): one row for all its members.
struct Numbered
{
    QString section;
    QString pattern; // "%1" stands for the number
    int count;
    Kind kind;
    QString whenEmpty;
    std::function<QString(int)> firstRun;

    QString key(int n) const { return pattern.arg(n); }
    Setting operator()(int n) const { return {section, key(n), firstRun(n), whenEmpty, kind}; }
};

// Section Tasten: slot n of 1..36 (PF: 1..18 are read).
extern const Numbered kArticleNames;      // TNn
extern const Numbered kArticlePrices;     // TPn; "0" or empty hides the slot
extern const Numbered kArticleColors;     // TCn
extern const Numbered kArticleHighlights; // PFn

// Section Auswertung.
extern const Setting kOpeningCash;    // KBest
extern const Setting kTakings;        // KSumme
extern const Numbered kSalesCounters; // TZn
// Written by the day close and the counter reset, never by the first run or the dialog.
extern const Setting kSalesCount;     // Verkaeufe: checkouts that booked units since the reset
extern const Setting kPeriodStart;    // Periodenbeginn: when the sales period began
extern const Setting kPeriodProtocol; // PeriodenProtokoll: the day's protocol file then
extern const Setting kPeriodOffset;   // PeriodenPosition: its length then
extern const Setting kPeriodVoucher;  // PeriodenBon: the voucher number then
extern const Setting kLastDayClose;   // Abschluss: the last close whose reset is stored

// Section General.
extern const Setting kRollWidth;
extern const Setting kPassword;
extern const Setting kLogoFolder;
extern const Setting kPageName1;
extern const Setting kPageName2;
extern const Setting kPicture;
extern const Setting kNameFontSize;
extern const Setting kNameX;
extern const Setting kNameY;
extern const Setting kPriceFontSize;
extern const Setting kPriceX;
extern const Setting kPriceY;
extern const Setting kDateFontSize;
extern const Setting kDateX;
extern const Setting kDateY;
extern const Numbered kHeaderTexts;     // BZeilen, n of 1..3
extern const Numbered kHeaderFontSizes; // BZnFS
extern const Numbered kHeaderXs;        // BZnX
extern const Numbered kHeaderYs;        // BZnY
extern const Setting kVoucherNumber;
extern const Setting kIdFontSize;
extern const Setting kIdX;
extern const Setting kIdY;
extern const Setting kAutoReceipt;
extern const Setting kAutoReceiptUnits;
extern const Setting kReceiptOnlyAdvancesId;
extern const Setting kNoVouchers;
extern const Setting kNoDrawer;
extern const Setting kWebServerStart;
extern const Setting kWebServerPath;
extern const Setting kWebServerExe;
extern const Setting kWebServerForm;
extern const Setting kWebServerParameters1;
extern const Setting kWebServerParameters2; // its first-run value names the web folder
extern const Setting kSplash;               // read only; the first run leaves it out
extern const Setting kRegisterName;         // Kassenname; empty: the program folder's name

// Section WebColor.
extern const Numbered kWebColors; // WColn

// The key names of numbered settings, for the callers that compose keys by slot.
inline QString articleName(int n)
{
    return kArticleNames.key(n);
}
inline QString articlePrice(int n)
{
    return kArticlePrices.key(n);
}
inline QString articleColor(int n)
{
    return kArticleColors.key(n);
}
inline QString highlight(int n)
{
    return kArticleHighlights.key(n);
}
inline QString salesCounter(int n)
{
    return kSalesCounters.key(n);
}
inline QString webColor(int n)
{
    return kWebColors.key(n);
}
inline QString headerText(int line)
{
    return kHeaderTexts.key(line);
}
inline QString headerFontSize(int line)
{
    return kHeaderFontSizes.key(line);
}
inline QString headerX(int line)
{
    return kHeaderXs.key(line);
}
inline QString headerY(int line)
{
    return kHeaderYs.key(line);
}

// One key of the first-run file with its value, in file order; `emptyLineAfter` groups
// the file as it always was.
struct FirstRunValue
{
    Setting setting;
    QString value;
    bool emptyLineAfter = false;
};
// Every key a new register writes, in order; WSParameter2 names `webFolder`.
std::vector<FirstRunValue> firstRun(const QString& webFolder);

} // namespace SettingsSchema
