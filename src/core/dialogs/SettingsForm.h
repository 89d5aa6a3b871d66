#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/IniDocument.h"
#include "base/settings/SettingsFile.h"
#include "base/settings/SettingsSchema.h"
#include "core/windowing/Twips.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

// The rules of the settings dialog "Einstellungen", without a display: which field shows
// which setting, what "Speichern" writes for an empty field, what the counter reset
// writes, and how the page buttons and the picture preview are named.
class SettingsForm
{
public:
    // A text field and the setting it shows; the setting's `whenEmpty` is stored for an
    // empty text (a single blank is not empty). Where the window shows it, with its
    // caption if it has one of its own; the article fields have no place here, their
    // pages lay them out.
    struct TextField
    {
        QString name;
        SettingsSchema::Setting setting;
        TwipRect place{};
        QString caption{};
        TwipRect captionPlace{};
    };
    // A check box and its switch in section General: 0 unticked, 1 ticked, 2 greyed.
    struct TickField
    {
        QString name;
        SettingsSchema::Setting setting;
    };

    // Field name to text, and check box name to tick state.
    using Texts = QHash<QString, QString>;
    using Ticks = QHash<QString, int>;

    // Every text field, in the order "Speichern" writes them: SA1, SP1, ..., SA36, SP36,
    // then the voucher layout, password, cash and voucher number fields.
    static const std::vector<TextField>& textFields();
    // The check boxes in the order "Speichern" writes them: BDRC, WSSStart, NQDC, OKALA.
    static const std::array<TickField, 4>& tickFields();

    static QString nameField(int slot);      // SAk
    static QString priceField(int slot);     // SPk
    static const QString kPasswordField;     // PASSTF
    static const QString kOpeningCashField;  // KBBA
    static const QString kTakingsField;      // KSSt
    static const QString kPictureField;      // SBONBild
    static const QString kRegisterNameField; // KName

    // What the dialog shows when it opens.
    struct Loaded
    {
        Texts texts; // every text field as stored; PASSTF holds the stored password value
        Ticks ticks;
        std::array<QString, 2> pageNames; // TaEbene1, TaEbene2
        QString picturePath;              // empty when no preview can be loaded
    };
    static Loaded load(const IniDocument& doc, const ProgramInfo& program,
                       const QString& logoFolder);

    // A stored switch as a tick state: "0", "1" or "2"; anything else shows unticked.
    static int tickState(const QString& stored);
    // "Seite-1  " or "Seite-2  " followed by the page name.
    static QString pageButtonCaption(int page, const QString& name);
    // The picture file inside the logo folder (the program folder when it is empty);
    // empty when the name is empty or would leave that folder.
    static QString picturePath(const ProgramInfo& program, const QString& logoFolder,
                               const QString& pictureName);

    // "Speichern": every field by the replacement rule and the four switches. The text
    // of PASSTF must already be the value to store (see SettingsPassword).
    static std::vector<SettingsFile::Entry> entriesToSave(const Texts& texts, const Ticks& ticks);
    // "Zähler zurücksetzen": KBest, KSumme and TZ1..TZ36 to "0".
    static std::vector<SettingsFile::Entry> counterReset();
    // The name of page 1 or 2 as the renaming stores it.
    static SettingsFile::Entry pageName(int page, const QString& name);

    // Whether a character typed into a price field is taken: the digits, Backspace (8),
    // a blank and the comma. Everything else (period, letters, minus, Enter, the control
    // codes of copy, cut and paste) is swallowed.
    static bool priceKeyAccepted(char16_t code);
    // The part of a text that may enter a price field, for text that does not come as a
    // typed key (an on-screen keyboard's input): the characters priceKeyAccepted takes.
    static QString priceCharacters(const QString& text);
};
