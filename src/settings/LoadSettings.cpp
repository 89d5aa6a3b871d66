/*
 * Turns the settings file into the main window's MainSettings. LoadSettings takes one snapshot,
 * fills in an empty roll width, and only then lets ReadVoucherLayout collect the layout from that
 * same snapshot, so the layout already holds the repaired width. Of the values read, the web
 * server start and the takings are converted to numbers, with zero where that fails; the others
 * stay texts.
 */
#include "settings/LoadSettings.h"

#include "settings/IniWriteError.h"
#include "settings/SettingsSchema.h"

#include <cmath>

namespace {
using namespace SettingsSchema;

qint16 toInt16(const QString& text)
{
    // The limits apply before rounding: 32767.4 becomes 32767, but 32767.5 would round to 32768
    // and overflow, so it gives 0 like a text that is no number.
    const auto v = Regional::toNumber(text);
    if (!v || *v < -32768.5 || *v >= 32767.5)
        return 0;
    return qint16(std::nearbyint(*v));
}
} // namespace

VoucherLayout ReadVoucherLayout(const IniDocument& doc)
{
    const auto general = [&doc](const QString& key) { return doc.read(kGeneral, key); };
    const auto element = [&](const QString& fs, const QString& x, const QString& y) {
        return VoucherElement{general(fs), general(x), general(y)};
    };
    VoucherLayout v;
    v.name = element(kNameFontSize.key, kNameX.key, kNameY.key);
    v.date = element(kDateFontSize.key, kDateX.key, kDateY.key);
    v.rollWidth = general(kRollWidth.key);
    v.price = element(kPriceFontSize.key, kPriceX.key, kPriceY.key);
    v.id = element(kIdFontSize.key, kIdX.key, kIdY.key);
    for (int line = 1; line <= 3; ++line) {
        auto& h = v.headerLines[line - 1];
        h.text = general(headerText(line));
        h.format = element(headerFontSize(line), headerX(line), headerY(line));
    }
    return v;
}

LoadSettingsResult LoadSettings(SettingsFile& file)
{
    LoadSettingsResult result;
    MainSettings& s = result.settings;
    // One snapshot of the file serves all reads of this pass; the only write (the
    // Rollenbreite repair) goes to the file and into the snapshot alike.
    IniDocument doc = file.snapshot();
    const auto general = [&doc](const QString& key) { return doc.read(kGeneral, key); };

    s.splash = general(kSplash.key);
    s.password = general(kPassword.key);
    s.pictureName = general(kPicture.key);
    // Must come before ReadVoucherLayout, which copies the width out of the snapshot.
    if (general(kRollWidth.key).isEmpty()) {
        try {
            file.IniWrite(kGeneral, kRollWidth.key, QStringLiteral("70"));
        } catch (const IniWriteError& e) {
            result.writeError = e.germanMessage();
        }
        // Runs after a failed write too, so this session works with 70 while writeError carries
        // the message.
        doc.write(kGeneral, kRollWidth.key, QStringLiteral("70"));
    }
    s.voucher = ReadVoucherLayout(doc);
    s.voucherNumber = general(kVoucherNumber.key);
    s.receiptOnlyAdvancesId = general(kReceiptOnlyAdvancesId.key);
    s.autoReceipt = general(kAutoReceipt.key);
    s.autoReceiptUnits = general(kAutoReceiptUnits.key);
    s.noVouchers = general(kNoVouchers.key);
    s.noDrawer = general(kNoDrawer.key);
    s.webServerStart = toInt16(general(kWebServerStart.key));
    s.pageName1 = general(kPageName1.key);
    s.pageName2 = general(kPageName2.key);
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        Article& a = s.articles[n];
        a.name = doc.read(kTasten, articleName(n));
        a.price = doc.read(kTasten, articlePrice(n));
    }
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].salesCounter = doc.read(kAuswertung, salesCounter(n));
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].color = doc.read(kTasten, articleColor(n));
    // Slots above the first page are not read here and keep the highlight they were constructed
    // with.
    for (int k = 1; k <= ArticleTable::kSlotsPerPage; ++k)
        s.articles[k].highlight = doc.read(kTasten, highlight(k));
    s.logoFolder = general(kLogoFolder.key);
    const ProgramInfo& program = file.program();
    s.pictureFile = s.logoFolder.isEmpty() ? program.pathOf(s.pictureName)
                                           : program.pathOf(s.logoFolder + u'/' + s.pictureName);
    s.openingCash = doc.read(kAuswertung, kOpeningCash.key);
    // A missing KSumme means no sale yet, as a missing TZn or ID does.
    const QString takingsText = doc.read(kAuswertung, kTakings.key);
    // Three outcomes: blank text gives zero and readable, a valid amount gives itself, and other
    // text gives zero with takingsReadable false, which tells it apart from a real zero.
    const auto takings = takingsText.trimmed().isEmpty()
                             ? std::optional(Regional::Currency())
                             : Regional::Currency::fromText(takingsText);
    s.takings = takings.value_or(Regional::Currency());
    s.takingsReadable = takings.has_value();
    return result;
}
