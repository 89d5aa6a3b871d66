#pragma once

#include "base/os/ProgramInfo.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"
#include "core/settings/ArticleList.h"
#include "ui/dialogs/DayCloseCommands.h"
#include "ui/windowing/Colored.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <cstdint>
#include <functional>

class Clock;
class KeptPasswordField;
class PagePrinter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TickBox;
class UserPrompts;

// "Einstellungen": the names and prices of the 36 articles on two pages, the page names,
// the voucher layout, the receipt picture, the password, the cash figures and four
// switches. Created afresh for each opening and shown modally; the caller reloads the
// main window once it has closed. Each setting lives in its field from Form_Load until
// "Speichern"; only "Speichern", "Zähler zurücksetzen" and the page renaming write.
class Settings : public QDialog
{
    Q_OBJECT

public:
    using KeyColors = std::array<std::uint32_t, ArticleTable::kSlots>;
    // Receives key colours changed in this dialog (colour dialog, article lists); the
    // caller puts them on the main window's keys at once.
    using ColorsChanged = std::function<void(const KeyColors&)>;

    // keyColors: the main window's key colours now; logoFolder: LogoVerz as the main
    // window read it; mainWindow: parent, whose corner places the dialog.
    Settings(ProgramInfo program, UserPrompts& prompts, QString logoFolder, KeyColors keyColors,
             ColorsChanged colorsChanged, QWidget* mainWindow = nullptr);

    // The printer and clock a day close needs; without a clock no close is offered
    // before "Zähler zurücksetzen" and "Artikel laden".
    void setDayClose(PagePrinter* printer, const Clock* clock);

    // Fills every field from the settings file; page 1 in front.
    void Form_Load();
    void TaFrame1_Click();
    void TaFrame2_Click();
    // Asks for the names of page 1, then page 2; each name given is stored at once.
    void GRPNT1_Click();
    void Schliessen_Click();
    void Speichern_Click();
    void ZZR_Click();
    // "Tasten-Farben" (Farbwahl, then this dialog closes), the picture preview
    // (Bildauswahl), "Artikel laden" and "Artikel speichern" (ArticleListCommands).
    void Farben_Click();
    void BonPic_Click();
    void ArtikelLoad_Click();
    void ArtikelSave_Click();

    // A text field by its name (SA1, SP1, BZT1, PASSTF, ...).
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    // A check box by its name (BDRC, WSSStart, NQDC, OKALA).
    TickBox* tickBox(const QString& name) const { return m_ticks.value(name); }
    QGroupBox* articleFrame(int page) const { return m_frames.at(page - 1); }
    ColorButton* pageButton(int page) const { return m_pageButtons.at(page - 1); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    KeptPasswordField* PASSTF() const { return m_password; }
    QLabel* BonPic() const { return m_picture; }
    const KeyColors& keyColors() const { return m_keyColors; }
    // New key colours (colour dialog, article list): kept here and handed to the caller,
    // which puts them on the main window's keys at once.
    void changeKeyColors(const KeyColors& colors);

protected:
    // A tap on the picture preview is BonPic_Click.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createArticlePages();
    void createLayoutFields();
    void createSwitches();
    void createButtons();
    QLineEdit* addField(QLineEdit* field, const QString& name, const QRect& geometry);
    void showPage(int page);
    void showPageName(int page, const QString& name);
    // The SA and SP fields as typed, with the key colours.
    ArticleList articlesOnScreen() const;
    void tellNotStored(const QString& what, const QString& reason);

    // Offers a day close before `what` resets the counters.
    DayCloseCommands::Offer offerDayClose(const QString& what);
    // The counter reset, beginning a new sales period now.
    std::vector<SettingsFile::Entry> counterResetHere();

    ProgramInfo m_program;
    SettingsFile m_file;
    PagePrinter* m_printer = nullptr;
    const Clock* m_clock = nullptr;
    UserPrompts& m_prompts;
    QString m_logoFolder;
    KeyColors m_keyColors;
    ColorsChanged m_colorsChanged;
    // Passwd as read by Form_Load: kept when the password field is not touched.
    QString m_storedPassword;

    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, TickBox*> m_ticks;
    QHash<QString, QPushButton*> m_buttons;
    // The page names as stored; the frames show them with "&" kept literal.
    std::array<QString, 2> m_pageNames;
    std::array<QGroupBox*, 2> m_frames{};
    std::array<ColorButton*, 2> m_pageButtons{};
    KeptPasswordField* m_password = nullptr;
    QLabel* m_picture = nullptr;
};
