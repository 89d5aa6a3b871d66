#pragma once

#include <QString>
#include <array>
#include <functional>
#include <variant>
#include <vector>

// Every setting of the register's settings file, described once: its section, its key,
// the value a new register starts with, what the settings dialog stores for an empty
// field, and what kind of value it holds. The first-run file, the dialog's save and the
// typed reading (RegisterSettings) all work from these rows, so a key cannot be spelled
// twice or forgotten in one of them. A new setting is its row here and its place in the
// first-run order (kFirstRunOrder); a printed voucher line also a row in kVoucherTexts.
// Only settings/ (and the settings dialog) include this header.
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

namespace Rows {
inline const QString kZero = QStringLiteral("0");
inline const QString kTen = QStringLiteral("10");
constexpr int kSlots = 36;
constexpr int kHeaderLines = 3;

inline std::function<QString(int)> same(const QString& value)
{
    return [value](int) { return value; };
}

// One value per header line.
inline std::function<QString(int)> perLine(const char* line1, const char* line2, const char* line3)
{
    return [values = std::array<QString, kHeaderLines>{
                QString::fromUtf8(line1), QString::fromUtf8(line2),
                QString::fromUtf8(line3)}](int line) { return values.at(line - 1); };
}

inline Setting general(const char* key, const QString& firstRun, const QString& whenEmpty,
                       Kind kind)
{
    return {kGeneral, QLatin1String(key), firstRun, whenEmpty, kind};
}
} // namespace Rows

// Section Tasten: slot n of 1..36 (PF: 1..18 are read).
inline const Numbered kArticleNames{
    kTasten,      QStringLiteral("TN%1"),
    Rows::kSlots, Kind::Text,
    QString(),    [](int n) { return QStringLiteral("Taste %1").arg(n); }};
// "0" or empty hides the slot.
inline const Numbered kArticlePrices{kTasten,      QStringLiteral("TP%1"),
                                     Rows::kSlots, Kind::Amount,
                                     Rows::kZero,  Rows::same(QStringLiteral("1,"))};
inline const Numbered kArticleColors{kTasten,      QStringLiteral("TC%1"),
                                     Rows::kSlots, Kind::Colour,
                                     QString(),    Rows::same(QStringLiteral("4227327"))};
inline const Numbered kArticleHighlights{kTasten,      QStringLiteral("PF%1"),
                                         Rows::kSlots, Kind::Switch,
                                         QString(),    Rows::same(Rows::kZero)};

// Section Auswertung.
inline const Setting kOpeningCash{kAuswertung, QStringLiteral("KBest"), Rows::kZero, Rows::kZero,
                                  Kind::Amount};
inline const Setting kTakings{kAuswertung, QStringLiteral("KSumme"), Rows::kZero, Rows::kZero,
                              Kind::Amount};
inline const Numbered kSalesCounters{kAuswertung,  QStringLiteral("TZ%1"),
                                     Rows::kSlots, Kind::Number,
                                     QString(),    Rows::same(Rows::kZero)};
// Written by the day close and the counter reset, never by the first run or the dialog.
// Verkaeufe: checkouts that booked units since the reset.
inline const Setting kSalesCount{kAuswertung, QStringLiteral("Verkaeufe"), QString(), Rows::kZero,
                                 Kind::Number};
// Periodenbeginn: when the sales period began.
inline const Setting kPeriodStart{kAuswertung, QStringLiteral("Periodenbeginn"), QString(),
                                  QString(), Kind::Text};
// PeriodenProtokoll: the day's protocol file then.
inline const Setting kPeriodProtocol{kAuswertung, QStringLiteral("PeriodenProtokoll"), QString(),
                                     QString(), Kind::Text};
// PeriodenPosition: its length then.
inline const Setting kPeriodOffset{kAuswertung, QStringLiteral("PeriodenPosition"), QString(),
                                   Rows::kZero, Kind::Number};
// PeriodenBon: the voucher number then.
inline const Setting kPeriodVoucher{kAuswertung, QStringLiteral("PeriodenBon"), QString(),
                                    Rows::kZero, Kind::Number};
// Abschluss: the last close whose reset is stored.
inline const Setting kLastDayClose{kAuswertung, QStringLiteral("Abschluss"), QString(), Rows::kZero,
                                   Kind::Number};

// Section General.
inline const Setting kRollWidth =
    Rows::general("Rollenbreite", QStringLiteral("70"), QString(), Kind::Number);
inline const Setting kPassword = Rows::general("Passwd", QString(), QString(), Kind::Text);
inline const Setting kLogoFolder =
    Rows::general("LogoVerz", QStringLiteral("Logos"), QString(), Kind::Text);
inline const Setting kPageName1 =
    Rows::general("TaEbene1", QStringLiteral("Getr\u00E4nke"), QString(), Kind::Text);
inline const Setting kPageName2 =
    Rows::general("TaEbene2", QStringLiteral("Essen"), QString(), Kind::Text);
inline const Setting kPicture = Rows::general("BONBild", QString(), QString(), Kind::Text);
inline const Setting kNameFontSize =
    Rows::general("BArtZFS", QStringLiteral("27"), Rows::kTen, Kind::FontSize);
inline const Setting kNameX = Rows::general("DPOX", Rows::kZero, Rows::kZero, Kind::Position);
inline const Setting kNameY =
    Rows::general("DPOY", QStringLiteral("25"), Rows::kZero, Kind::Position);
inline const Setting kPriceFontSize =
    Rows::general("BPrFS", QStringLiteral("12"), Rows::kTen, Kind::FontSize);
inline const Setting kPriceX =
    Rows::general("BPrX", QStringLiteral("30"), Rows::kZero, Kind::Position);
inline const Setting kPriceY =
    Rows::general("BPrY", QStringLiteral("37"), Rows::kZero, Kind::Position);
inline const Setting kDateFontSize =
    Rows::general("BDatZFS", Rows::kTen, Rows::kTen, Kind::FontSize);
inline const Setting kDateX =
    Rows::general("BDatPOX", QStringLiteral("52"), Rows::kZero, Kind::Position);
inline const Setting kDateY =
    Rows::general("BDatPOY", QStringLiteral("38"), Rows::kZero, Kind::Position);
// BZeilen, n of 1..3, with its font size BZnFS and place BZnX, BZnY.
inline const Numbered kHeaderTexts{
    kGeneral,           QStringLiteral("BZeile%1"),
    Rows::kHeaderLines, Kind::Text,
    QString(),          Rows::perLine("a M\u00E4rkle f\u00FCr ..", "by Wendrich", "")};
inline const Numbered kHeaderFontSizes{kGeneral,           QStringLiteral("BZ%1FS"),
                                       Rows::kHeaderLines, Kind::FontSize,
                                       Rows::kTen,         Rows::perLine("12", "7", "7")};
inline const Numbered kHeaderXs{kGeneral,           QStringLiteral("BZ%1X"),
                                Rows::kHeaderLines, Kind::Position,
                                Rows::kZero,        Rows::perLine("0", "0", "60")};
inline const Numbered kHeaderYs{kGeneral,           QStringLiteral("BZ%1Y"),
                                Rows::kHeaderLines, Kind::Position,
                                Rows::kZero,        Rows::perLine("18", "40", "20")};
inline const Setting kVoucherNumber = Rows::general("ID", Rows::kZero, Rows::kZero, Kind::Number);
// Unlike every other font size, the voucher number's falls back to 0 in the dialog.
inline const Setting kIdFontSize =
    Rows::general("IDFS", QStringLiteral("4"), Rows::kZero, Kind::FontSize);
inline const Setting kIdX = Rows::general("IDX", QStringLiteral("61"), Rows::kZero, Kind::Position);
inline const Setting kIdY = Rows::general("IDY", QStringLiteral("15"), Rows::kZero, Kind::Position);
inline const Setting kAutoReceipt = Rows::general("BDDr", Rows::kZero, QString(), Kind::Switch);
inline const Setting kAutoReceiptUnits =
    Rows::general("BDAnz", QStringLiteral("5"), Rows::kZero, Kind::Number);
inline const Setting kReceiptOnlyAdvancesId =
    Rows::general("BQC", QStringLiteral("1"), QString(), Kind::Switch);
inline const Setting kNoVouchers = Rows::general("NQD", Rows::kZero, QString(), Kind::Switch);
inline const Setting kNoDrawer = Rows::general("OKL", QStringLiteral("1"), QString(), Kind::Switch);
inline const Setting kWebServerStart =
    Rows::general("WSStart", Rows::kZero, QString(), Kind::Switch);
inline const Setting kWebServerPath =
    Rows::general("WebserverPath", QStringLiteral("Webservice"), QString(), Kind::Text);
inline const Setting kWebServerExe =
    Rows::general("WebserverEXE", QStringLiteral("Webserver.exe"), QString(), Kind::Text);
inline const Setting kWebServerForm =
    Rows::general("WSParm", QStringLiteral("1"), QString(), Kind::Number);
inline const Setting kWebServerParameters1 = Rows::general(
    "WSParameter1", QStringLiteral("/Start /Minimized /Bind=\"0.0.0.0\" /NoConfirm=true /Port=80"),
    QString(), Kind::Text);
// Its first-run value names the web folder: "%1" is the program's web folder.
inline const Setting kWebServerParameters2 =
    Rows::general("WSParameter2",
                  QStringLiteral("/Start /Minimized /Bind=\"0.0.0.0\" /Root=\"%1\" "
                                 "/NoConfirm=true /Port=80"),
                  QString(), Kind::Text);
// Read only; the first run leaves it out.
inline const Setting kSplash = Rows::general("Splash", QString(), QString(), Kind::Text);
// Kassenname; empty: the program folder's name.
inline const Setting kRegisterName = Rows::general("Kassenname", QString(), QString(), Kind::Text);

// Section WebColor.
inline const Numbered kWebColors{kWebColor,    QStringLiteral("WCol%1"),
                                 Rows::kSlots, Kind::Colour,
                                 QString(),    Rows::same(QStringLiteral("FFFF80"))};

// The voucher's lines of free text, each with its font size and place, in the order they
// are read and printed. A new printed line is one more row here (and its keys in the
// first-run order below).
struct VoucherText
{
    Setting text;
    Setting fontSize;
    Setting x;
    Setting y;
};
inline const std::vector<VoucherText> kVoucherTexts{
    {kHeaderTexts(1), kHeaderFontSizes(1), kHeaderXs(1), kHeaderYs(1)},
    {kHeaderTexts(2), kHeaderFontSizes(2), kHeaderXs(2), kHeaderYs(2)},
    {kHeaderTexts(3), kHeaderFontSizes(3), kHeaderXs(3), kHeaderYs(3)},
};

// The first-run file in order: a single key, every member of a family, or one member;
// `emptyLineAfter` marks the keys after which the file has an empty line.
struct FirstRunRow
{
    std::variant<const Setting*, const Numbered*> what;
    int member = 0; // 0: every member of a family
    bool emptyLineAfter = false;
};
inline const std::vector<FirstRunRow> kFirstRunOrder{
    {&kArticleNames, 0, true},
    {&kArticlePrices, 0, true},
    {&kArticleColors, 0, true},
    {&kArticleHighlights, 0, true},
    {&kOpeningCash},
    {&kTakings},
    {&kSalesCounters, 0, true},
    {&kRollWidth},
    {&kPassword},
    {&kLogoFolder},
    {&kPageName1},
    {&kPageName2},
    {&kPicture, 0, true},
    {&kNameFontSize},
    {&kNameX},
    {&kNameY, 0, true},
    {&kPriceFontSize},
    {&kPriceX},
    {&kPriceY, 0, true},
    {&kDateFontSize},
    {&kDateX},
    {&kDateY, 0, true},
    {&kHeaderTexts, 1},
    {&kHeaderFontSizes, 1},
    {&kHeaderXs, 1},
    {&kHeaderYs, 1, true},
    {&kHeaderTexts, 2},
    {&kHeaderFontSizes, 2},
    {&kHeaderXs, 2},
    {&kHeaderYs, 2, true},
    {&kHeaderTexts, 3},
    {&kHeaderFontSizes, 3},
    {&kHeaderXs, 3},
    {&kHeaderYs, 3},
    {&kVoucherNumber},
    {&kIdFontSize},
    {&kIdX},
    {&kIdY, 0, true},
    {&kAutoReceipt},
    {&kAutoReceiptUnits, 0, true},
    {&kReceiptOnlyAdvancesId, 0, true},
    {&kNoVouchers, 0, true},
    {&kNoDrawer, 0, true},
    {&kRegisterName, 0, true},
    {&kWebServerStart},
    {&kWebServerPath},
    {&kWebServerExe},
    {&kWebServerForm},
    {&kWebServerParameters1},
    {&kWebServerParameters2, 0, true},
    {&kWebColors},
};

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
