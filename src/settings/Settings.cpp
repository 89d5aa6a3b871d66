/*
 * Holds the first-run content of the settings file and reads the file back into MainSettings.
 * FirstRunEntries is the common source: WriteDefaultSettings sends its list to the file, and
 * FirstRunVoucherLayout puts the same list into a document in memory and reads the layout from
 * there. ReadVoucherLayout serves both that path and LoadSettings, which first repairs an empty
 * roll width. Keys are spelled out separately for writing and reading, so a renamed key has to
 * change in both places.
 */
#include "settings/Settings.h"

#include "settings/IniWriteError.h"

#include <cmath>
#include <functional>

namespace {
const QString kTasten = QStringLiteral("Tasten");
const QString kAuswertung = QStringLiteral("Auswertung");
const QString kGeneral = QStringLiteral("General");
const QString kWebColor = QStringLiteral("WebColor");
// Appended to a value, not to a key, to end a group of keys in the first-run file.
const QString kBreak = QStringLiteral("\r\n");

// Joins prefix and number without padding: "TN" and 7 give "TN7". The prefix must be plain
// Latin-1.
QString slotKey(const char* prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Writes prefix1..prefix36 with value(n); slot 36 carries the line break when asked.
void writeSlots(std::vector<SettingsFile::Entry>& out, const QString& section, const char* prefix,
                const std::function<QString(int)>& value, bool breakAfterLast)
{
    // Slots count from 1 up to and including kSlots, matching the loops in LoadSettings.
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        QString v = value(n);
        if (breakAfterLast && n == ArticleTable::kSlots)
            v += kBreak;
        out.push_back({section, slotKey(prefix, n), v});
    }
}

qint16 toInt16(const QString& text)
{
    // A text that is no number, or one outside the range of qint16, gives 0 rather than a wrapped
    // value: "40000" becomes 0.
    const auto v = Regional::toNumber(text);
    if (!v || *v < -32768.5 || *v >= 32767.5)
        return 0;
    // With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The lowest accepted value, -32768.5, therefore gives -32768 and still fits.
    return qint16(std::nearbyint(*v));
}
} // namespace

// The order of the pushes is the order of the list, so moving a block moves its keys. Only
// WSParameter2 depends on the program passed in.
std::vector<SettingsFile::Entry> FirstRunEntries(const ProgramInfo& program)
{
    std::vector<SettingsFile::Entry> entries;
    // Makes a value function that ignores the slot number. The text is captured by value, because
    // the returned lambda outlives this call.
    const auto constant = [](const char* v) {
        return [s = QString::fromUtf8(v)](int) { return s; };
    };
    writeSlots(
        entries, kTasten, "TN", [](int n) { return QStringLiteral("Taste ") + QString::number(n); },
        true);
    writeSlots(entries, kTasten, "TP", constant("1,"), true);
    writeSlots(entries, kTasten, "TC", constant("4227327"), true);
    // All 36 slots get a PF key, although LoadSettings reads back only those of the first page.
    writeSlots(entries, kTasten, "PF", constant("0"), true);
    entries.push_back({kAuswertung, QStringLiteral("KBest"), QStringLiteral("0")});
    entries.push_back({kAuswertung, QStringLiteral("KSumme"), QStringLiteral("0")});
    writeSlots(entries, kAuswertung, "TZ", constant("0"), true);

    const QString quote = QStringLiteral("\"");
    // Full path of the web folder, needed for the /Root argument of WSParameter2; WebserverPath
    // below stores just the folder name.
    const QString webRoot = program.pathOf(QStringLiteral("Webservice"));
    // The rows are written top to bottom. A row ending in kBreak closes a group; for BONBild the
    // break is the whole value, since no picture is chosen at first.
    const std::pair<const char*, QString> general[] = {
        {"Rollenbreite", QStringLiteral("70")},
        {"Passwd", QString()},
        {"LogoVerz", QStringLiteral("Logos")},
        {"TaEbene1", QStringLiteral("Getr\u00E4nke")},
        {"TaEbene2", QStringLiteral("Essen")},
        {"BONBild", kBreak},
        {"BArtZFS", QStringLiteral("27")},
        {"DPOX", QStringLiteral("0")},
        {"DPOY", QStringLiteral("25") + kBreak},
        {"BPrFS", QStringLiteral("12")},
        {"BPrX", QStringLiteral("30")},
        {"BPrY", QStringLiteral("37") + kBreak},
        {"BDatZFS", QStringLiteral("10")},
        {"BDatPOX", QStringLiteral("52")},
        {"BDatPOY", QStringLiteral("38") + kBreak},
        {"BZeile1", QStringLiteral("a M\u00E4rkle f\u00FCr ..")},
        {"BZ1FS", QStringLiteral("12")},
        {"BZ1X", QStringLiteral("0")},
        {"BZ1Y", QStringLiteral("18") + kBreak},
        {"BZeile2", QStringLiteral("by Wendrich")},
        {"BZ2FS", QStringLiteral("7")},
        {"BZ2X", QStringLiteral("0")},
        {"BZ2Y", QStringLiteral("40") + kBreak},
        {"BZeile3", QString()},
        {"BZ3FS", QStringLiteral("7")},
        {"BZ3X", QStringLiteral("60")},
        {"BZ3Y", QStringLiteral("20")},
        {"ID", QStringLiteral("0")},
        {"IDFS", QStringLiteral("4")},
        {"IDX", QStringLiteral("61")},
        {"IDY", QStringLiteral("15") + kBreak},
        {"BDDr", QStringLiteral("0")},
        {"BDAnz", QStringLiteral("5") + kBreak},
        {"BQC", QStringLiteral("1") + kBreak},
        {"NQD", QStringLiteral("0") + kBreak},
        {"OKL", QStringLiteral("1") + kBreak},
        {"WSStart", QStringLiteral("0")},
        {"WebserverPath", QStringLiteral("Webservice")},
        {"WebserverEXE", QStringLiteral("Webserver.exe")},
        {"WSParm", QStringLiteral("1")},
        {"WSParameter1", QStringLiteral("/Start /Minimized /Bind=") + quote +
                             QStringLiteral("0.0.0.0") + quote +
                             QStringLiteral(" /NoConfirm=true /Port=80")},
        {"WSParameter2", QStringLiteral("/Start /Minimized /Bind=") + quote +
                             QStringLiteral("0.0.0.0") + quote + QStringLiteral(" /Root=") + quote +
                             webRoot + quote + QStringLiteral(" /NoConfirm=true /Port=80") +
                             kBreak},
    };
    for (const auto& [key, value] : general)
        entries.push_back({kGeneral, QLatin1String(key), value});
    // The last block of the list, so its final slot carries no line break.
    writeSlots(entries, kWebColor, "WCol", constant("FFFF80"), false);
    return entries;
}

void WriteDefaultSettings(SettingsFile& settings)
{
    // One call with the whole list, so that a failure cannot leave only some of the defaults
    // written.
    settings.IniWriteAll(FirstRunEntries(settings.program()));
}

VoucherLayout ReadVoucherLayout(const IniDocument& doc)
{
    const auto general = [&doc](const QString& key) { return doc.read(kGeneral, key); };
    // The arguments go in the order of the VoucherElement fields: font size, x, y. Swapping two of
    // them would still compile, as all three are texts.
    const auto element = [&](const char* fs, const char* x, const char* y) {
        return VoucherElement{general(QLatin1String(fs)), general(QLatin1String(x)),
                              general(QLatin1String(y))};
    };
    VoucherLayout v;
    v.name = element("BArtZFS", "DPOX", "DPOY");
    v.date = element("BDatZFS", "BDatPOX", "BDatPOY");
    v.rollWidth = general(QStringLiteral("Rollenbreite"));
    v.price = element("BPrFS", "BPrX", "BPrY");
    v.id = element("IDFS", "IDX", "IDY");
    for (int line = 1; line <= 3; ++line) {
        const QString n = QString::number(line);
        auto& h = v.headerLines[line - 1];
        h.text = general(QStringLiteral("BZeile") + n);
        h.format = {general(QStringLiteral("BZ") + n + QStringLiteral("FS")),
                    general(QStringLiteral("BZ") + n + QStringLiteral("X")),
                    general(QStringLiteral("BZ") + n + QStringLiteral("Y"))};
    }
    return v;
}

// Goes through the same entries and the same reader as a real file, so a changed default shows up
// here without a second table.
VoucherLayout FirstRunVoucherLayout()
{
    // Lives in memory only; no settings file is read or written.
    IniDocument doc;
    // Any folder will do for the program, since it affects only WSParameter2, which is not part of
    // the layout.
    for (const SettingsFile::Entry& e :
         FirstRunEntries(ProgramInfo::forFolder(QStringLiteral("/"))))
        doc.write(e.section, e.key, e.value);
    return ReadVoucherLayout(doc);
}

// The result comes back even when the repair could not be written, so the caller has to look at
// writeError itself. Only IniWriteError is caught; other exceptions leave the function.
LoadSettingsResult LoadSettings(SettingsFile& file)
{
    LoadSettingsResult result;
    MainSettings& s = result.settings;
    // One snapshot of the file serves all reads of this pass; the only write (the
    // Rollenbreite repair) goes to the file and into the snapshot alike.
    IniDocument doc = file.snapshot();
    const auto general = [&doc](const char* key) { return doc.read(kGeneral, QLatin1String(key)); };

    s.splash = general("Splash");
    s.password = general("Passwd");
    s.pictureName = general("BONBild");
    // Only an empty width is replaced; a text that is no number passes through unchanged.
    if (general("Rollenbreite").isEmpty()) {
        try {
            file.IniWrite(kGeneral, QStringLiteral("Rollenbreite"), QStringLiteral("70"));
        } catch (const IniWriteError& e) {
            result.writeError = e.germanMessage();
        }
        // The snapshot does not follow the file, so the new width is put in here as well, before
        // the layout is read from it.
        doc.write(kGeneral, QStringLiteral("Rollenbreite"), QStringLiteral("70"));
    }
    s.voucher = ReadVoucherLayout(doc);
    s.voucherNumber = general("ID");
    s.receiptOnlyAdvancesId = general("BQC");
    s.autoReceipt = general("BDDr");
    s.autoReceiptUnits = general("BDAnz");
    s.noVouchers = general("NQD");
    s.noDrawer = general("OKL");
    s.webServerStart = toInt16(general("WSStart"));
    s.pageName1 = general("TaEbene1");
    s.pageName2 = general("TaEbene2");
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        Article& a = s.articles[n];
        a.name = doc.read(kTasten, slotKey("TN", n));
        a.price = doc.read(kTasten, slotKey("TP", n));
    }
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].salesCounter = doc.read(kAuswertung, slotKey("TZ", n));
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].color = doc.read(kTasten, slotKey("TC", n));
    // Reads fewer slots than the loops above: one page, not all slots.
    for (int k = 1; k <= ArticleTable::kSlotsPerPage; ++k)
        s.articles[k].highlight = doc.read(kTasten, slotKey("PF", k));
    s.logoFolder = general("LogoVerz");
    // With folder "Logos" and picture "a.jpg" the path is built from "Logos/a.jpg"; with no folder
    // the picture name is resolved directly against the program.
    const ProgramInfo& program = file.program();
    s.pictureFile = s.logoFolder.isEmpty() ? program.pathOf(s.pictureName)
                                           : program.pathOf(s.logoFolder + u'/' + s.pictureName);
    s.openingCash = doc.read(kAuswertung, QStringLiteral("KBest"));
    // A missing KSumme means no sale yet, as a missing TZn or ID does.
    const QString takingsText = doc.read(kAuswertung, QStringLiteral("KSumme"));
    // Blank text is tested first because a missing amount counts as a readable zero. Text that
    // fromText rejects also ends as zero, but with takingsReadable false.
    const auto takings = takingsText.trimmed().isEmpty()
                             ? std::optional(Regional::Currency())
                             : Regional::Currency::fromText(takingsText);
    s.takings = takings.value_or(Regional::Currency());
    s.takingsReadable = takings.has_value();
    return result;
}
