#pragma once

#include "core/settings/ButtonColors.h"
#include "ui/dialogs/ColorTile.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QGroupBox;
class QPushButton;
class SettingsFile;
class UserPrompts;

// "Tastenfarben auswählen": one tile per article key, in two frames captioned with the
// page names. The operator ticks tiles, picks a colour, and the ticked tiles take it.
// "Schliessen" puts every tile's colour on the keys (through `applyToKeys`) and stores
// the colours at once; the title-bar close drops every change.
class Farbwahl : public QDialog
{
    Q_OBJECT

public:
    using ApplyKeyColors = std::function<void(const ButtonColors::KeyColors&)>;

    Farbwahl(const ButtonColors::KeyColors& keyColors, const QString& pageName1,
             const QString& pageName2, SettingsFile& settings, UserPrompts& prompts,
             ApplyKeyColors applyToKeys, QWidget* parent = nullptr);

    // Centres the window, captions the frames, paints the tiles; all tiles unticked.
    void Form_Load();
    // "Farbauswahl": the ticked tiles take the chosen colour and lose their ticks; a
    // cancelled chooser changes nothing and keeps the ticks.
    void Command1_Click();
    // "Schliessen": every tile's colour onto its key, stored in the settings file; closes.
    void Schliessen_Click();

    // The colours as the tiles show them now.
    ButtonColors::KeyColors colors() const;

    // TACE(0)..TACE(35): the tile of key T1..T36.
    ColorTile* TACE(int index) const { return m_tiles.at(index); }
    QGroupBox* FarbFrame(int page) const { return m_frames.at(page - 1); }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Schliessen() const { return m_schliessen; }

private:
    void createControls();

    ButtonColors::KeyColors m_keyColors;
    std::array<QString, 2> m_pageNames;
    SettingsFile& m_settings;
    UserPrompts& m_prompts;
    ApplyKeyColors m_applyToKeys;
    std::array<QGroupBox*, 2> m_frames{};
    std::array<ColorTile*, 36> m_tiles{};
    QPushButton* m_command1 = nullptr;
    QPushButton* m_schliessen = nullptr;
};
