/*
 * Translates between the settings file and the fields of a form by two tables, textFields and
 * tickFields, which pair a field name with a setting. load reads through these tables into maps
 * keyed by field name, and entriesToSave goes through the same tables to turn such maps back into
 * file entries, so a field added to a table is both loaded and saved. Page names are loaded along
 * with them but get their entry from pageName, not from entriesToSave. The saving functions return
 * entries and leave the writing to the caller.
 */
#include "dialogs/SettingsForm.h"

#include "settings/ArticleTable.h"
#include "settings/RegisterSettings.h"
#include "settings/SettingsSchema.h"

#include <QFileInfo>

using namespace SettingsSchema;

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
    // Built once, on the first call, and shared from then on. The field names have to be unique,
    // because load uses them as map keys and a second one would replace the first; the order here
    // is also the order of the saved entries.
    static const std::vector<TextField> fields = [] {
        std::vector<TextField> f;
        for (int k = 1; k <= ArticleTable::kSlots; ++k) {
            f.push_back({nameField(k), kArticleNames(k)});
            f.push_back({priceField(k), kArticlePrices(k)});
        }
        const auto add = [&f](const char* name, const Setting& setting) {
            f.push_back({QLatin1String(name), setting});
        };
        add("SBONBild", kPicture);
        add("BAX", kNameX);
        add("BAY", kNameY);
        add("BAFS", kNameFontSize);
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("BZT%1").arg(n), kHeaderTexts(n)});
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("B%1X").arg(n), kHeaderXs(n)});
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("B%1Y").arg(n), kHeaderYs(n)});
        add("BPrX", kPriceX);
        add("BPrY", kPriceY);
        add("BPrFS", kPriceFontSize);
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("DZFS%1").arg(n), kHeaderFontSizes(n)});
        add("SDPOX", kDateX);
        add("SDPOY", kDateY);
        add("SDFS", kDateFontSize);
        add("PASSTF", kPassword);
        add("KBBA", kOpeningCash);
        add("KSSt", kTakings);
        add("BID", kVoucherNumber);
        add("BIDX", kIdX);
        add("BIDY", kIdY);
        add("BIDFS", kIdFontSize);
        add("BDA", kAutoReceiptUnits);
        add("KName", kRegisterName);
        return f;
    }();
    return fields;
}

const std::array<SettingsForm::TickField, 4>& SettingsForm::tickFields()
{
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
    // Compares the text exactly: "2" gives 2, while "02", "3", an empty text or a word count as 0.
    for (int state = 0; state <= 2; ++state)
        if (stored == QString::number(state))
            return state;
    return 0;
}

QString SettingsForm::pageButtonCaption(int page, const QString& name)
{
    // The name is appended after arg, so a "%1" in it stays as typed; page 2 named "Eis" gives
    // "Seite-2  Eis".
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
    loaded.picturePath = picturePath(program, logoFolder, read(kPicture));
    return loaded;
}

std::vector<SettingsFile::Entry> SettingsForm::entriesToSave(const Texts& texts, const Ticks& ticks)
{
    std::vector<SettingsFile::Entry> entries;
    entries.reserve(textFields().size() + tickFields().size());
    for (const TextField& field : textFields()) {
        // An emptied field is stored as its setting's own whenEmpty text; a field missing from the
        // map reads as empty and is treated alike.
        const QString text = texts.value(field.name);
        const Setting& s = field.setting;
        entries.push_back({s.section, s.key, text.isEmpty() ? s.whenEmpty : text});
    }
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
    // Every page other than 1 is taken as page 2. An empty name is stored as it is, without the
    // whenEmpty replacement.
    const Setting& s = page == 1 ? kPageName1 : kPageName2;
    return {s.section, s.key, name};
}

bool SettingsForm::priceKeyAccepted(char16_t code)
{
    // Code 8 is the backspace, let through so that typing can be corrected.
    return (code >= u'0' && code <= u'9') || code == 8 || code == u' ' || code == u',';
}

QString SettingsForm::priceCharacters(const QString& text)
{
    QString kept;
    // The backspace passes as a key but is no character of a price, so it is dropped here;
    // "1.234,50" becomes "1234,50".
    for (QChar c : text)
        if (c.unicode() != 8 && priceKeyAccepted(c.unicode()))
            kept += c;
    return kept;
}
