/*
 * Ties the window's fields to their settings through two tables, textFields and tickFields, and
 * runs both reading and writing over them. load turns a settings document into texts and tick
 * states keyed by field name; entriesToSave takes such hashes back and returns the entries in
 * table order, so a field added to a table is both shown and stored. Saving yields entries for the
 * caller to write; no file is touched here. The other functions are small rules for captions, the
 * picture path, page names and price input.
 */
#include "core/dialogs/SettingsForm.h"

#include "base/settings/ArticleTable.h"
#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsSchema.h"

#include <QFileInfo>

using namespace SettingsSchema;

// The table in textFields spells these names out again, and Texts is keyed by them. A name changed
// in one place has to be changed in the other, or lookups by the constant find nothing.
const QString SettingsForm::kPasswordField = QStringLiteral("PASSTF");
const QString SettingsForm::kOpeningCashField = QStringLiteral("KBBA");
const QString SettingsForm::kTakingsField = QStringLiteral("KSSt");
const QString SettingsForm::kPictureField = QStringLiteral("SBONBild");
const QString SettingsForm::kRegisterNameField = QStringLiteral("KName");

QString SettingsForm::nameField(int slot)
{
    return QStringLiteral("SA%1").arg(slot);
}

QString SettingsForm::priceField(int slot)
{
    return QStringLiteral("SP%1").arg(slot);
}

const std::vector<SettingsForm::TextField>& SettingsForm::textFields()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // order of the push_back calls is the order in which entriesToSave returns the entries.
    static const std::vector<TextField> fields = [] {
        std::vector<TextField> f;
        for (int k = 1; k <= ArticleTable::kSlots; ++k) {
            f.push_back({nameField(k), kArticleNames(k)});
            f.push_back({priceField(k), kArticlePrices(k)});
        }
        // Field name, setting, place in the window (twips), and a caption of its own.
        const auto add = [&f](const QString& name, const Setting& setting, TwipRect place,
                              const QString& caption = QString(), TwipRect captionPlace = {}) {
            f.push_back({name, setting, place, caption, captionPlace});
        };
        const auto named = [](const char* name) { return QLatin1String(name); };
        // The voucher layout's columns X, Y and "Größe" on the right-hand side.
        static constexpr std::array<int, 3> columns{9840, 10440, 11040};
        // For example column(2, nameRow) gives {11040, 2040, 495, 390}, the font size box in the
        // row of the name.
        const auto column = [](int c, int top) {
            return TwipRect{columns[size_t(c)], top, 495, 390};
        };
        // Header lines 1..3: caption above the text, position and size beside it.
        static constexpr std::array<int, 3> headerTop{240, 885, 1530};
        // n runs from 1 to 3 while the array starts at 0; any other n would index outside it.
        const auto header = [](int n) { return headerTop[size_t(n - 1)]; };
        // Printed elements: one row each (caption in the window).
        constexpr int nameRow = 2040, priceRow = 2460, dateRow = 2880;

        // The caption sits directly on its field: top 4515 plus height 240 gives 4755, the field's
        // own top.
        add(named("SBONBild"), kPicture, {6360, 4755, 2295, 390}, QStringLiteral("Bild Dateiname:"),
            {6360, 4515, 2295, 240});
        add(named("BAX"), kNameX, column(0, nameRow));
        add(named("BAY"), kNameY, column(1, nameRow));
        add(named("BAFS"), kNameFontSize, column(2, nameRow));
        for (int n = 1; n <= 3; ++n)
            add(QStringLiteral("BZT%1").arg(n), kHeaderTexts(n), {6360, header(n), 3375, 390},
                QStringLiteral("Druckzeile %1:").arg(n), {6360, header(n) - 240, 1935, 240});
        // X, Y and font size have separate loops, which keeps the three X entries together ahead
        // of the Y ones. Merging the loops would change the save order.
        for (int n = 1; n <= 3; ++n)
            add(QStringLiteral("B%1X").arg(n), kHeaderXs(n), column(0, header(n)));
        for (int n = 1; n <= 3; ++n)
            add(QStringLiteral("B%1Y").arg(n), kHeaderYs(n), column(1, header(n)));
        add(named("BPrX"), kPriceX, column(0, priceRow));
        add(named("BPrY"), kPriceY, column(1, priceRow));
        add(named("BPrFS"), kPriceFontSize, column(2, priceRow));
        for (int n = 1; n <= 3; ++n)
            add(QStringLiteral("DZFS%1").arg(n), kHeaderFontSizes(n), column(2, header(n)));
        add(named("SDPOX"), kDateX, column(0, dateRow));
        add(named("SDPOY"), kDateY, column(1, dateRow));
        add(named("SDFS"), kDateFontSize, column(2, dateRow));
        add(named("PASSTF"), kPassword, {6360, 2280, 1215, 390}, QStringLiteral("Password:"),
            {6360, 2040, 1215, 240});
        add(named("KBBA"), kOpeningCash, {9240, 3720, 975, 390}, QStringLiteral("AnfangsBestand:"),
            {9240, 3480, 1455, 240});
        add(named("KSSt"), kTakings, {9240, 4440, 975, 390}, QStringLiteral("Kassenstand:"),
            {9240, 4200, 1455, 240});
        add(named("BID"), kVoucherNumber, {3240, 4500, 855, 390}, QStringLiteral("Bon-Nr.:"),
            {3240, 4260, 855, 240});
        add(named("BIDX"), kIdX, {4200, 4500, 495, 390});
        add(named("BIDY"), kIdY, {4800, 4500, 495, 390});
        add(named("BIDFS"), kIdFontSize, {5400, 4500, 495, 390});
        add(named("BDA"), kAutoReceiptUnits, {6360, 3000, 495, 390},
            QStringLiteral("Beleg-Druck ab"), {6360, 2760, 1455, 240});
        // This caption stands to the left of its field instead of above it: it ends at 1335, and
        // the field begins at 1440.
        add(named("KName"), kRegisterName, {1440, 6030, 2895, 390}, QStringLiteral("Kassenname"),
            {0, 6105, 1335, 240});
        return f;
    }();
    return fields;
}

const std::array<SettingsForm::TickField, 4>& SettingsForm::tickFields()
{
    // The number of check boxes is part of the return type, so a further one also needs the 4 in
    // the header changed.
    static const std::array<TickField, 4> fields{{
        {QStringLiteral("BDRC"), kAutoReceipt},
        {QStringLiteral("WSSStart"), kWebServerStart},
        {QStringLiteral("NQDC"), kNoVouchers},
        {QStringLiteral("OKALA"), kNoDrawer},
    }};
    return fields;
}

int SettingsForm::tickState(const QString& stored)
{
    // Whole strings are compared, so "2" gives 2, while "02", " 1" or an empty value fall through
    // to 0.
    for (int state = 0; state <= 2; ++state)
        if (stored == QString::number(state))
            return state;
    return 0;
}

QString SettingsForm::pageButtonCaption(int page, const QString& name)
{
    // The name is appended after arg() has run, so a "%1" typed into it stays as it is. Page 2
    // named "Bar" becomes "Seite-2  Bar".
    return QStringLiteral("Seite-%1  ").arg(page) + name;
}

QString SettingsForm::picturePath(const ProgramInfo& program, const QString& logoFolder,
                                  const QString& pictureName)
{
    // A hand-edited name must not point outside the picture folder.
    if (pictureName.isEmpty() || pictureName.contains(u'/') || pictureName.contains(u'\\') ||
        pictureName == QLatin1String(".."))
        return QString();
    return logoFolder.isEmpty() ? program.pathOf(pictureName)
                                : program.pathOf(logoFolder + u'/' + pictureName);
}

SettingsForm::Loaded SettingsForm::load(const IniDocument& doc, const ProgramInfo& program,
                                        const QString& logoFolder)
{
    Loaded loaded;
    for (const TextField& field : textFields())
        loaded.texts.insert(field.name, doc.read(field.setting.section, field.setting.key));
    for (const TickField& field : tickFields())
        loaded.ticks.insert(field.name,
                            tickState(doc.read(field.setting.section, field.setting.key)));
    const auto read = [&doc](const Setting& s) { return doc.read(s.section, s.key); };
    loaded.pageNames = {read(kPageName1), read(kPageName2)};
    // A refused picture name leaves this path empty, yet SBONBild still shows the stored name,
    // because its text was read with the other fields above.
    loaded.picturePath = picturePath(program, logoFolder, read(kPicture));
    return loaded;
}

std::vector<SettingsFile::Entry> SettingsForm::entriesToSave(const Texts& texts, const Ticks& ticks)
{
    std::vector<SettingsFile::Entry> entries;
    entries.reserve(textFields().size() + tickFields().size());
    for (const TextField& field : textFields()) {
        // value() gives an empty string for a name that is not in the hash. A field the caller
        // leaves out is therefore stored as its whenEmpty text, not left unchanged, so the texts
        // of the whole table must be passed.
        const QString text = texts.value(field.name);
        const Setting& s = field.setting;
        entries.push_back({s.section, s.key, text.isEmpty() ? s.whenEmpty : text});
    }
    // A check box missing from the hash counts as 0 and is stored as "0".
    for (const TickField& field : tickFields())
        entries.push_back(
            {field.setting.section, field.setting.key, QString::number(ticks.value(field.name))});
    return entries;
}

std::vector<SettingsFile::Entry> SettingsForm::counterReset()
{
    return RegisterWrites::counterReset();
}

SettingsFile::Entry SettingsForm::pageName(int page, const QString& name)
{
    // Any page number other than 1 selects page 2. The name goes out as given, with no replacement
    // for an empty one.
    const Setting& s = page == 1 ? kPageName1 : kPageName2;
    return {s.section, s.key, name};
}

bool SettingsForm::priceKeyAccepted(char16_t code)
{
    return (code >= u'0' && code <= u'9') || code == 8 || code == u' ' || code == u',';
}

QString SettingsForm::priceCharacters(const QString& text)
{
    QString kept;
    // Backspace is a key to accept but not a character to keep, hence the extra test. "1.250,50"
    // becomes "1250,50".
    for (QChar c : text)
        if (c.unicode() != 8 && priceKeyAccepted(c.unicode()))
            kept += c;
    return kept;
}
