#include "dialogs/SettingsForm.h"

#include "settings/ArticleTable.h"
#include "settings/SettingKeys.h"

#include <QFileInfo>

using namespace SettingKeys;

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
    static const std::vector<TextField> fields = [] {
        const QString zero = QStringLiteral("0");
        const QString ten = QStringLiteral("10");
        std::vector<TextField> f;
        for (int k = 1; k <= ArticleTable::kSlots; ++k) {
            f.push_back({nameField(k), kTasten, articleName(k), QString()});
            f.push_back({priceField(k), kTasten, articlePrice(k), zero});
        }
        const auto general = [&f](const char* name, const QString& key, const QString& empty) {
            f.push_back({QLatin1String(name), kGeneral, key, empty});
        };
        general("SBONBild", kPicture, QString());
        general("BAX", kNameX, zero);
        general("BAY", kNameY, zero);
        general("BAFS", kNameFontSize, ten);
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("BZT%1").arg(n), kGeneral, headerText(n), QString()});
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("B%1X").arg(n), kGeneral, headerX(n), zero});
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("B%1Y").arg(n), kGeneral, headerY(n), zero});
        general("BPrX", kPriceX, zero);
        general("BPrY", kPriceY, zero);
        general("BPrFS", kPriceFontSize, ten);
        for (int n = 1; n <= 3; ++n)
            f.push_back({QStringLiteral("DZFS%1").arg(n), kGeneral, headerFontSize(n), ten});
        general("SDPOX", kDateX, zero);
        general("SDPOY", kDateY, zero);
        general("SDFS", kDateFontSize, ten);
        general("PASSTF", kPassword, QString());
        f.push_back({QStringLiteral("KBBA"), kAuswertung, kOpeningCash, zero});
        f.push_back({QStringLiteral("KSSt"), kAuswertung, kTakings, zero});
        general("BID", kVoucherNumber, zero);
        general("BIDX", kIdX, zero);
        general("BIDY", kIdY, zero);
        // Unlike every other font size, the voucher number's falls back to 0.
        general("BIDFS", kIdFontSize, zero);
        general("BDA", kAutoReceiptUnits, zero);
        general("KName", kRegisterName, QString());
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
    for (int state = 0; state <= 2; ++state)
        if (stored == QString::number(state))
            return state;
    return 0;
}

QString SettingsForm::pageButtonCaption(int page, const QString& name)
{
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
        loaded.texts.insert(field.name, doc.read(field.section, field.key));
    for (const TickField& field : tickFields())
        loaded.ticks.insert(field.name, tickState(doc.read(kGeneral, field.key)));
    loaded.pageNames = {doc.read(kGeneral, kPageName1), doc.read(kGeneral, kPageName2)};
    loaded.picturePath = picturePath(program, logoFolder, doc.read(kGeneral, kPicture));
    return loaded;
}

std::vector<SettingsFile::Entry> SettingsForm::entriesToSave(const Texts& texts, const Ticks& ticks)
{
    std::vector<SettingsFile::Entry> entries;
    entries.reserve(textFields().size() + tickFields().size());
    for (const TextField& field : textFields()) {
        const QString text = texts.value(field.name);
        entries.push_back({field.section, field.key, text.isEmpty() ? field.whenEmpty : text});
    }
    for (const TickField& field : tickFields())
        entries.push_back({kGeneral, field.key, QString::number(ticks.value(field.name))});
    return entries;
}

std::vector<SettingsFile::Entry> SettingsForm::counterReset()
{
    const QString zero = QStringLiteral("0");
    std::vector<SettingsFile::Entry> entries{{kAuswertung, kOpeningCash, zero},
                                             {kAuswertung, kTakings, zero}};
    for (int k = 1; k <= ArticleTable::kSlots; ++k)
        entries.push_back({kAuswertung, salesCounter(k), zero});
    return entries;
}

SettingsFile::Entry SettingsForm::pageName(int page, const QString& name)
{
    return {kGeneral, page == 1 ? kPageName1 : kPageName2, name};
}

bool SettingsForm::priceKeyAccepted(char16_t code)
{
    return (code >= u'0' && code <= u'9') || code == 8 || code == u' ' || code == u',';
}

QString SettingsForm::priceCharacters(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (c.unicode() != 8 && priceKeyAccepted(c.unicode()))
            kept += c;
    return kept;
}
