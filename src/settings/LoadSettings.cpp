#include "settings/LoadSettings.h"

#include "settings/IniWriteError.h"
#include "settings/SettingKeys.h"

#include <cmath>

namespace {
using namespace SettingKeys;

qint16 toInt16(const QString& text)
{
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
    v.name = element(kNameFontSize, kNameX, kNameY);
    v.date = element(kDateFontSize, kDateX, kDateY);
    v.rollWidth = general(kRollWidth);
    v.price = element(kPriceFontSize, kPriceX, kPriceY);
    v.id = element(kIdFontSize, kIdX, kIdY);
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

    s.splash = general(kSplash);
    s.password = general(kPassword);
    s.pictureName = general(kPicture);
    if (general(kRollWidth).isEmpty()) {
        try {
            file.IniWrite(kGeneral, kRollWidth, QStringLiteral("70"));
        } catch (const IniWriteError& e) {
            result.writeError = e.germanMessage();
        }
        doc.write(kGeneral, kRollWidth, QStringLiteral("70"));
    }
    s.voucher = ReadVoucherLayout(doc);
    s.voucherNumber = general(kVoucherNumber);
    s.receiptOnlyAdvancesId = general(kReceiptOnlyAdvancesId);
    s.autoReceipt = general(kAutoReceipt);
    s.autoReceiptUnits = general(kAutoReceiptUnits);
    s.noVouchers = general(kNoVouchers);
    s.noDrawer = general(kNoDrawer);
    s.webServerStart = toInt16(general(kWebServerStart));
    s.pageName1 = general(kPageName1);
    s.pageName2 = general(kPageName2);
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        Article& a = s.articles[n];
        a.name = doc.read(kTasten, articleName(n));
        a.price = doc.read(kTasten, articlePrice(n));
    }
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].salesCounter = doc.read(kAuswertung, salesCounter(n));
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.articles[n].color = doc.read(kTasten, articleColor(n));
    for (int k = 1; k <= ArticleTable::kSlotsPerPage; ++k)
        s.articles[k].highlight = doc.read(kTasten, highlight(k));
    s.logoFolder = general(kLogoFolder);
    const ProgramInfo& program = file.program();
    s.pictureFile = s.logoFolder.isEmpty() ? program.pathOf(s.pictureName)
                                           : program.pathOf(s.logoFolder + u'/' + s.pictureName);
    s.openingCash = doc.read(kAuswertung, kOpeningCash);
    // A missing KSumme means no sale yet, as a missing TZn or ID does.
    const QString takingsText = doc.read(kAuswertung, kTakings);
    const auto takings = takingsText.trimmed().isEmpty()
                             ? std::optional(Regional::Currency())
                             : Regional::Currency::fromText(takingsText);
    s.takings = takings.value_or(Regional::Currency());
    s.takingsReadable = takings.has_value();
    return result;
}
