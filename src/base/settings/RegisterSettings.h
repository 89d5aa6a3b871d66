#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"
#include "base/settings/StoredValue.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class IniDocument;

// Position and font size of one printed element of the voucher (millimetres and points),
// as stored and as read.
struct VoucherElement
{
    StoredNumber fontSize;
    StoredNumber x;
    StoredNumber y;
    // The keys it is stored under, for a message that names them.
    struct Keys
    {
        QString fontSize;
        QString x;
        QString y;
    } keys;

    struct Placed
    {
        double fontSize;
        double x;
        double y;
    };
    // Where it prints: each stored number, or the first-run one where the stored text is
    // not a finite number; a font size that is not positive is the first-run one too.
    Placed placed(const VoucherElement& firstRun) const;
};

// The voucher layout keys of section General.
struct VoucherLayout
{
    VoucherElement name;  // BArtZFS, DPOX, DPOY
    VoucherElement price; // BPrFS, BPrX, BPrY
    VoucherElement date;  // BDatZFS, BDatPOX, BDatPOY
    VoucherElement id;    // IDFS, IDX, IDY
    // A line of free text, as many as the schema lists (SettingsSchema::kVoucherTexts):
    // first the header lines BZeile1..3 with BZnFS, BZnX, BZnY.
    struct TextLine
    {
        QString text;
        VoucherElement format;
    };
    std::vector<TextLine> textLines;
    StoredNumber rollWidth; // Rollenbreite, millimetres

    static VoucherLayout read(const IniDocument& doc);
};

// What starts the web server program (section General).
struct WebServerLaunch
{
    StoredNumber form;   // WSParm: 1 or 2
    QString folder;      // WebserverPath
    QString programFile; // WebserverEXE
    QString parameters1; // WSParameter1
    QString parameters2; // WSParameter2
};

// What the day close reads: where the sales period began and the last close (section
// Auswertung), and the figures it counts, read as whole numbers in digits as the close
// always has (StoredValues::wholeNumber).
struct SalesPeriodSettings
{
    QDateTime start;                    // Periodenbeginn; invalid when none is stored
    QString protocolFile;               // PeriodenProtokoll
    qint64 offset = 0;                  // PeriodenPosition; 0 when not a whole number
    std::optional<qint64> startVoucher; // PeriodenBon; nullopt when empty or not a number
    int lastClose = 0;                  // Abschluss; 0 when not a number
    // KSumme, Verkaeufe or a counter TZn holds something other than zero or nothing.
    bool anySales = false;
    StoredWhole voucherNumber;            // ID
    StoredWhole salesCount;               // Verkaeufe
    std::array<StoredWhole, 36> counters; // TZ1..TZ36

    // The voucher number where one is stored; nullopt when ID is empty too.
    std::optional<qint64> storedVoucherNumber() const;
};

// One typed reading of the settings file: every value the register works with, converted
// once here. Texts that are shown or printed as they stand keep their text beside the
// value (see StoredValue). The readers outside settings/ take this and never a key.
struct RegisterSettings
{
    QString splash;       // Splash
    QString registerName; // Kassenname as stored; empty: the program folder's name
    QString password;     // Passwd
    QString pictureName;  // BONBild
    VoucherLayout voucher;
    StoredCount voucherNumber;          // ID
    StoredCount salesCount;             // Verkaeufe: checkouts since the counters' reset
    StoredNumber receiptOnlyAdvancesId; // BQC
    StoredNumber autoReceipt;           // BDDr
    StoredNumber autoReceiptUnits;      // BDAnz
    StoredNumber noVouchers;            // NQD
    StoredNumber noDrawer;              // OKL
    qint16 webServerStart = 0;          // WSStart
    WebServerLaunch webServer;
    QString pageName1; // TaEbene1
    QString pageName2; // TaEbene2
    ArticleTable articles;
    QString logoFolder;          // LogoVerz
    QString pictureFile;         // full path of the receipt picture to load
    StoredAmount openingCash;    // KBest
    StoredAmount takingsText;    // KSumme as stored
    Regional::Currency takings;  // KSumme; a missing one is 0, as no sale yet
    bool takingsReadable = true; // false when KSumme held something that is not an amount
    SalesPeriodSettings period;

    // One snapshot of the file, read as a whole.
    static RegisterSettings read(const IniDocument& doc, const ProgramInfo& program);
    // The file as it is now (a missing or unreadable one reads as empty).
    static RegisterSettings read(SettingsFile& file);
    // The file at `path` (of a program in that folder); nullopt when it exists but cannot
    // be read.
    static std::optional<RegisterSettings> readFile(const QString& path);
    // The settings file of the program in `program`'s folder.
    static QString filePath(const ProgramInfo& program);
};

// The writes the register makes besides the dialog's "Speichern", as entries for one
// atomic write each (SettingsFile::IniWriteAll).
namespace RegisterWrites {
// A sold unit: its slot's counter, the voucher number and, unless nullopt, the takings.
std::vector<SettingsFile::Entry> soldUnit(int slot, qint64 count, qint64 voucherNumber,
                                          std::optional<Regional::Currency> takings);
SettingsFile::Entry voucherNumber(qint64 number);
SettingsFile::Entry salesCount(qint64 sales);
SettingsFile::Entry takings(Regional::Currency takings);
// The value to keep for the settings password (a hash, see SettingsPassword).
SettingsFile::Entry password(const QString& stored);
// "Zähler zurücksetzen": KBest, KSumme and TZ1..TZ36 to "0".
std::vector<SettingsFile::Entry> counterReset();
// A new sales period begins: its time, the protocol file and its length then, and the
// voucher number then (empty when unknown).
std::vector<SettingsFile::Entry> periodStart(const QDateTime& when, const QString& protocolFile,
                                             qint64 offset, std::optional<qint64> voucherNumber);
// The number of the day close whose counter reset is stored.
SettingsFile::Entry lastDayClose(int number);
} // namespace RegisterWrites

// Key names for messages that tell the organiser which setting to look at.
namespace SettingNames {
QString voucherNumber();     // ID
QString salesCounter(int n); // TZn
QString openingCash();       // KBest
QString takings();           // KSumme
} // namespace SettingNames
