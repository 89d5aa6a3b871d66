#pragma once

#include <QLatin1String>
#include <QString>

// Every section and key name of the settings file, in one place: a mistyped key would
// silently read as empty. Numbered keys (TN1..TN36, PF1..PF18, ...) are composed by the
// helpers at the end.
namespace SettingKeys {

// Sections, in the order the first run creates them.
inline const QString kTasten = QStringLiteral("Tasten");
inline const QString kAuswertung = QStringLiteral("Auswertung");
inline const QString kGeneral = QStringLiteral("General");
inline const QString kWebColor = QStringLiteral("WebColor");

// Section Auswertung.
inline const QString kOpeningCash = QStringLiteral("KBest");
inline const QString kTakings = QStringLiteral("KSumme");

// Section General.
inline const QString kRollWidth = QStringLiteral("Rollenbreite");
inline const QString kPassword = QStringLiteral("Passwd");
inline const QString kLogoFolder = QStringLiteral("LogoVerz");
inline const QString kPageName1 = QStringLiteral("TaEbene1");
inline const QString kPageName2 = QStringLiteral("TaEbene2");
inline const QString kPicture = QStringLiteral("BONBild");
inline const QString kNameFontSize = QStringLiteral("BArtZFS");
inline const QString kNameX = QStringLiteral("DPOX");
inline const QString kNameY = QStringLiteral("DPOY");
inline const QString kPriceFontSize = QStringLiteral("BPrFS");
inline const QString kPriceX = QStringLiteral("BPrX");
inline const QString kPriceY = QStringLiteral("BPrY");
inline const QString kDateFontSize = QStringLiteral("BDatZFS");
inline const QString kDateX = QStringLiteral("BDatPOX");
inline const QString kDateY = QStringLiteral("BDatPOY");
inline const QString kVoucherNumber = QStringLiteral("ID");
inline const QString kIdFontSize = QStringLiteral("IDFS");
inline const QString kIdX = QStringLiteral("IDX");
inline const QString kIdY = QStringLiteral("IDY");
inline const QString kAutoReceipt = QStringLiteral("BDDr");
inline const QString kAutoReceiptUnits = QStringLiteral("BDAnz");
inline const QString kReceiptOnlyAdvancesId = QStringLiteral("BQC");
inline const QString kNoVouchers = QStringLiteral("NQD");
inline const QString kNoDrawer = QStringLiteral("OKL");
inline const QString kWebServerStart = QStringLiteral("WSStart");
inline const QString kWebServerPath = QStringLiteral("WebserverPath");
inline const QString kWebServerExe = QStringLiteral("WebserverEXE");
inline const QString kWebServerForm = QStringLiteral("WSParm");
inline const QString kWebServerParameters1 = QStringLiteral("WSParameter1");
inline const QString kWebServerParameters2 = QStringLiteral("WSParameter2");
inline const QString kSplash = QStringLiteral("Splash");
// The register's name on reports and day closes; empty: the program folder's name.
inline const QString kRegisterName = QStringLiteral("Kassenname");

// Numbered keys: slot n of 1..36 (PF: 1..18 are read), header line 1..3.
inline QString numbered(QLatin1String prefix, int n)
{
    return prefix + QString::number(n);
}
inline QString articleName(int n)
{
    return numbered(QLatin1String("TN"), n);
} // TNn
inline QString articlePrice(int n)
{
    return numbered(QLatin1String("TP"), n);
} // TPn
inline QString articleColor(int n)
{
    return numbered(QLatin1String("TC"), n);
} // TCn
inline QString highlight(int n)
{
    return numbered(QLatin1String("PF"), n);
} // PFn
inline QString salesCounter(int n)
{
    return numbered(QLatin1String("TZ"), n);
} // TZn
inline QString webColor(int n)
{
    return numbered(QLatin1String("WCol"), n);
} // WColn
inline QString headerText(int line)
{
    return numbered(QLatin1String("BZeile"), line);
} // BZeilen
inline QString headerFontSize(int line)
{
    return QStringLiteral("BZ%1FS").arg(line);
} // BZnFS
inline QString headerX(int line)
{
    return QStringLiteral("BZ%1X").arg(line);
} // BZnX
inline QString headerY(int line)
{
    return QStringLiteral("BZ%1Y").arg(line);
} // BZnY

} // namespace SettingKeys
