/*
 * Describes the keys of the settings file as data and derives the first-run content from it. A
 * Setting stands for one key, a Numbered for a family such as TN1 to TN36; both carry section,
 * kind, first-run value and the value used when the key is empty. firstRun lists pointers to these
 * constants in file order and expands them into single values. A key that is defined here but not
 * listed there is left out of the first-run content.
 */
#include "settings/SettingsSchema.h"

#include <variant>

namespace SettingsSchema {
namespace {
// These stay above the settings that copy them: constants in one source file are initialised from
// top to bottom, so a later position would hand out texts not yet constructed.
const QString kZero = QStringLiteral("0");
const QString kTen = QStringLiteral("10");
constexpr int kSlots = 36;
constexpr int kHeaderLines = 3;

// Gives every member of a family the same first-run value. The lambda keeps its own copy, as it
// lives on inside the Numbered.
std::function<QString(int)> same(const QString& value)
{
    return [value](int) { return value; };
}

// One value per header line.
std::function<QString(int)> perLine(const char* line1, const char* line2, const char* line3)
{
    // Lines count from 1, the array from 0. at() throws std::out_of_range for a line outside 1 to
    // 3 instead of reading past the array.
    return [values = std::array<QString, kHeaderLines>{
                QString::fromUtf8(line1), QString::fromUtf8(line2),
                QString::fromUtf8(line3)}](int line) { return values.at(line - 1); };
}

// The two texts have the same type and are easily swapped: first comes what a new file gets, then
// what stands in for an empty value.
Setting general(const char* key, const QString& firstRun, const QString& whenEmpty, Kind kind)
{
    return {kGeneral, QLatin1String(key), firstRun, whenEmpty, kind};
}
} // namespace

// The first-run name contains the slot number, so slot 7 starts as "Taste 7".
const Numbered kArticleNames{kTasten,   QStringLiteral("TN%1"),
                             kSlots,    Kind::Text,
                             QString(), [](int n) { return QStringLiteral("Taste %1").arg(n); }};
// A new file gets "1,", while an emptied price counts as "0".
const Numbered kArticlePrices{kTasten, QStringLiteral("TP%1"),    kSlots, Kind::Amount,
                              kZero,   same(QStringLiteral("1,"))};
const Numbered kArticleColors{kTasten,   QStringLiteral("TC%1"),         kSlots, Kind::Colour,
                              QString(), same(QStringLiteral("4227327"))};
// Covers all 36 slots, though loading the main settings reads only the first page of them.
const Numbered kArticleHighlights{
    kTasten, QStringLiteral("PF%1"), kSlots, Kind::Switch, QString(), same(kZero)};

const Setting kOpeningCash{kAuswertung, QStringLiteral("KBest"), kZero, kZero, Kind::Amount};
const Setting kTakings{kAuswertung, QStringLiteral("KSumme"), kZero, kZero, Kind::Amount};
const Numbered kSalesCounters{kAuswertung, QStringLiteral("TZ%1"), kSlots, Kind::Number, QString(),
                              same(kZero)};
// This key and the five after it are not listed in firstRun, so a new file starts without them.
const Setting kSalesCount{kAuswertung, QStringLiteral("Verkaeufe"), QString(), kZero, Kind::Number};
const Setting kPeriodStart{kAuswertung, QStringLiteral("Periodenbeginn"), QString(), QString(),
                           Kind::Text};
const Setting kPeriodProtocol{kAuswertung, QStringLiteral("PeriodenProtokoll"), QString(),
                              QString(), Kind::Text};
// A missing position counts as 0, unlike the period's start and protocol above, which stay empty.
const Setting kPeriodOffset{kAuswertung, QStringLiteral("PeriodenPosition"), QString(), kZero,
                            Kind::Number};
const Setting kPeriodVoucher{kAuswertung, QStringLiteral("PeriodenBon"), QString(), kZero,
                             Kind::Number};
const Setting kLastDayClose{kAuswertung, QStringLiteral("Abschluss"), QString(), kZero,
                            Kind::Number};

// Has no value for the empty case, because LoadSettings puts in "70" itself. That literal is
// separate from this one, so a new default must change there too.
const Setting kRollWidth = general("Rollenbreite", QStringLiteral("70"), QString(), Kind::Number);
const Setting kPassword = general("Passwd", QString(), QString(), Kind::Text);
const Setting kLogoFolder = general("LogoVerz", QStringLiteral("Logos"), QString(), Kind::Text);
const Setting kPageName1 =
    general("TaEbene1", QStringLiteral("Getr\u00E4nke"), QString(), Kind::Text);
const Setting kPageName2 = general("TaEbene2", QStringLiteral("Essen"), QString(), Kind::Text);
const Setting kPicture = general("BONBild", QString(), QString(), Kind::Text);
// New files get 27, but an emptied size falls back to 10, not to 27.
const Setting kNameFontSize = general("BArtZFS", QStringLiteral("27"), kTen, Kind::FontSize);
const Setting kNameX = general("DPOX", kZero, kZero, Kind::Position);
const Setting kNameY = general("DPOY", QStringLiteral("25"), kZero, Kind::Position);
const Setting kPriceFontSize = general("BPrFS", QStringLiteral("12"), kTen, Kind::FontSize);
const Setting kPriceX = general("BPrX", QStringLiteral("30"), kZero, Kind::Position);
const Setting kPriceY = general("BPrY", QStringLiteral("37"), kZero, Kind::Position);
const Setting kDateFontSize = general("BDatZFS", kTen, kTen, Kind::FontSize);
const Setting kDateX = general("BDatPOX", QStringLiteral("52"), kZero, Kind::Position);
const Setting kDateY = general("BDatPOY", QStringLiteral("38"), kZero, Kind::Position);
// The four header families go together: line n takes its text, size, x and y from member n of
// each. The third text is empty at first, yet its size 7 and position 60, 20 are already set.
const Numbered kHeaderTexts{kGeneral,     QStringLiteral("BZeile%1"),
                            kHeaderLines, Kind::Text,
                            QString(),    perLine("a M\u00E4rkle f\u00FCr ..", "by Wendrich", "")};
const Numbered kHeaderFontSizes{kGeneral, QStringLiteral("BZ%1FS"), kHeaderLines, Kind::FontSize,
                                kTen,     perLine("12", "7", "7")};
const Numbered kHeaderXs{kGeneral, QStringLiteral("BZ%1X"), kHeaderLines, Kind::Position,
                         kZero,    perLine("0", "0", "60")};
const Numbered kHeaderYs{kGeneral, QStringLiteral("BZ%1Y"),  kHeaderLines, Kind::Position,
                         kZero,    perLine("18", "40", "20")};
const Setting kVoucherNumber = general("ID", kZero, kZero, Kind::Number);
// Unlike every other font size, the voucher number's falls back to 0 in the dialog.
const Setting kIdFontSize = general("IDFS", QStringLiteral("4"), kZero, Kind::FontSize);
const Setting kIdX = general("IDX", QStringLiteral("61"), kZero, Kind::Position);
const Setting kIdY = general("IDY", QStringLiteral("15"), kZero, Kind::Position);
// The switches in this section have no value for the empty case, so an empty switch stays empty
// rather than turning into "0".
const Setting kAutoReceipt = general("BDDr", kZero, QString(), Kind::Switch);
const Setting kAutoReceiptUnits = general("BDAnz", QStringLiteral("5"), kZero, Kind::Number);
const Setting kReceiptOnlyAdvancesId = general("BQC", QStringLiteral("1"), QString(), Kind::Switch);
const Setting kNoVouchers = general("NQD", kZero, QString(), Kind::Switch);
const Setting kNoDrawer = general("OKL", QStringLiteral("1"), QString(), Kind::Switch);
const Setting kWebServerStart = general("WSStart", kZero, QString(), Kind::Switch);
const Setting kWebServerPath =
    general("WebserverPath", QStringLiteral("Webservice"), QString(), Kind::Text);
const Setting kWebServerExe =
    general("WebserverEXE", QStringLiteral("Webserver.exe"), QString(), Kind::Text);
const Setting kWebServerForm = general("WSParm", QStringLiteral("1"), QString(), Kind::Number);
const Setting kWebServerParameters1 = general(
    "WSParameter1", QStringLiteral("/Start /Minimized /Bind=\"0.0.0.0\" /NoConfirm=true /Port=80"),
    QString(), Kind::Text);
// "%1" is the program's web folder.
const Setting kWebServerParameters2 =
    general("WSParameter2",
            QStringLiteral("/Start /Minimized /Bind=\"0.0.0.0\" /Root=\"%1\" /NoConfirm=true "
                           "/Port=80"),
            QString(), Kind::Text);
// Empty in both cases, so a new file has the key without a value.
const Setting kSplash = general("Splash", QString(), QString(), Kind::Text);
const Setting kRegisterName = general("Kassenname", QString(), QString(), Kind::Text);

const Numbered kWebColors{kWebColor, QStringLiteral("WCol%1"),      kSlots, Kind::Colour,
                          QString(), same(QStringLiteral("FFFF80"))};

// The web folder is inserted into one value only, the second parameter text of the web server; the
// caller supplies it ready to use.
std::vector<FirstRunValue> firstRun(const QString& webFolder)
{
    // The first-run file in order: a single key, every member of a family, or one
    // member; `true` marks the keys after which the file has an empty line.
    struct Row
    {
        // Points at the constants of this file and copies nothing. The pointer's type decides
        // whether the row is one key or a family.
        std::variant<const Setting*, const Numbered*> what;
        // Has meaning for families alone; rows for a single key write 0 just to reach the next
        // field.
        int member = 0; // 0: every member of a family
        bool emptyLineAfter = false;
    };
    // The order here is the order of the file. A row without further fields is a single key with
    // no empty line after it.
    std::vector<Row> rows{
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
    };
    // Walks line by line, not family by family, so that the keys of one header line stay together:
    // BZeile1, BZ1FS, BZ1X, BZ1Y, then BZeile2.
    for (int line = 1; line <= kHeaderLines; ++line) {
        rows.push_back({&kHeaderTexts, line});
        rows.push_back({&kHeaderFontSizes, line});
        rows.push_back({&kHeaderXs, line});
        rows.push_back({&kHeaderYs, line, line < kHeaderLines});
    }
    // Kept apart from the first list only because the header rows, made in the loop, have to come
    // between the two.
    const std::vector<Row> rest{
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
    rows.insert(rows.end(), rest.begin(), rest.end());

    // The 51 rows grow to 261 values: 33 single keys, 12 header members and six families of 36.
    std::vector<FirstRunValue> values;
    for (const Row& row : rows) {
        // get_if gives null when the row holds a family, and control then passes to the code below
        // the if.
        if (const auto* single = std::get_if<const Setting*>(&row.what)) {
            // The address identifies the one setting whose "%1" is to be filled, so s must stay a
            // reference; a copy would never match.
            const Setting& s = **single;
            const QString value =
                &s == &kWebServerParameters2 ? s.firstRun.arg(webFolder) : s.firstRun;
            values.push_back({s, value, row.emptyLineAfter});
            continue;
        }
        const Numbered& family = *std::get<const Numbered*>(row.what);
        // Member 0 runs through the whole family, 1 to 36 for the article names, and puts the
        // empty line after 36 only. Member 2 gives first and last both 2, so just that one value
        // with its own flag.
        const int first = row.member ? row.member : 1;
        const int last = row.member ? row.member : family.count;
        for (int n = first; n <= last; ++n)
            values.push_back({family(n), family.firstRun(n), row.emptyLineAfter && n == last});
    }
    return values;
}

} // namespace SettingsSchema
