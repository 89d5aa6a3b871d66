/*
 * Lets the operator recolour the article keys on a set of tiles before anything reaches the real
 * keys. The constructor creates the controls first, then Form_Load fills them from the colours
 * handed in. From then on the tiles hold the working state: Command1_Click changes them, and
 * colors() reads them back. Only Schliessen_Click passes the result on, first to the keys and then
 * to the settings file. The settings and prompts objects are held by reference and must outlive
 * the dialog.
 */
#include "ui/dialogs/Farbwahl.h"

#include "base/settings/IniWriteError.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/Twips.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/LiteralCaption.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 8580;
constexpr int kClientHeight = 5550;
constexpr std::uint32_t kBackColor = ColorNumber::rgb(0xC0, 0xFF, 0xC0);

// The frames are 105 apart: the first ends at 120 + 4095 = 4215, the second starts at 4320.
constexpr std::array<TwipRect, 2> kFrames{{{120, 120, 4095, 4575}, {4320, 120, 4095, 4575}}};
// Two frames of 18 fill the 36 entries of m_tiles exactly; a larger number here would write past
// its end.
constexpr int kTilesPerFrame = 18;
constexpr int kTileColumns = 3;
constexpr int kTileWidth = 1215;
constexpr int kTileHeight = 615;

// One row per button: name, caption, place and the method a click runs. A further button needs
// only a row here and a larger array size.
struct ButtonPlace
{
    const char* name;
    const char16_t* caption;
    TwipRect place;
    void (Farbwahl::*handler)();
};
const std::array<ButtonPlace, 2> kButtons{{
    {"Command1", u"Farbauswahl", {4320, 4800, 1815, 615}, &Farbwahl::Command1_Click},
    {"Schliessen", u"Schliessen", {6600, 4800, 1815, 615}, &Farbwahl::Schliessen_Click},
}};

// Tile j of a frame: three columns, six rows, relative to the frame.
TwipRect tilePlace(int j)
{
    // Steps of 1320 and 720 leave 105 between tiles. The last tile, j = 17, is in column 2, row 5:
    // x = 120 + 2640 = 2760 and y = 240 + 3600 = 3840. It ends at 3975 and 4455, inside the
    // frame's 4095 by 4575.
    return {120 + 1320 * (j % kTileColumns), 240 + 720 * (j / kTileColumns), kTileWidth,
            kTileHeight};
}

} // namespace

Farbwahl::Farbwahl(const ButtonColors::KeyColors& keyColors, const QString& pageName1,
                   const QString& pageName2, SettingsFile& settings, UserPrompts& prompts,
                   ApplyKeyColors applyToKeys, QWidget* parent)
    : QDialog(parent), m_keyColors(keyColors), m_pageNames{pageName1, pageName2},
      m_settings(settings), m_prompts(prompts), m_applyToKeys(std::move(applyToKeys))
{
    setObjectName(QStringLiteral("Farbwahl"));
    setWindowTitle(QStringLiteral("Tastenfarben ausw\u00E4hlen"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    // The selector names the object set above, so the background applies to the dialog alone and
    // not to its child widgets. Both names must stay the same.
    setStyleSheet(QStringLiteral("QDialog#Farbwahl { background-color: %1; }")
                      .arg(ColorNumber::toColor(kBackColor).name()));
    createControls();
    Form_Load();
}

void Farbwahl::createControls()
{
    for (int page = 0; page < 2; ++page) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("FarbFrame%1").arg(page + 1));
        frame->setGeometry(WindowHelpers::pixels(kFrames[page]));
        frame->setFont(WindowHelpers::arial(9.75));
        m_frames[page] = frame;
        for (int j = 0; j < kTilesPerFrame; ++j) {
            // The index runs on across the frames while the captions start again: page 1, j = 0
            // gives TACE18 with the caption "Taste 1".
            const int i = page * kTilesPerFrame + j;
            // This colour only stands in until Form_Load sets the key's own.
            auto* tile = new ColorTile(ColorNumber::kButtonFace, frame);
            tile->setObjectName(QStringLiteral("TACE%1").arg(i));
            tile->setText(QStringLiteral("Taste %1").arg(j + 1));
            tile->setGeometry(WindowHelpers::pixels(tilePlace(j)));
            tile->setFont(WindowHelpers::arial(9.75));
            m_tiles[i] = tile;
        }
    }
    for (const ButtonPlace& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf16(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(WindowHelpers::pixels(b.place));
        button->setFont(WindowHelpers::arial(9.75));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    // Found by object name, so these strings must match the names in kButtons; otherwise the
    // pointer would be null.
    m_command1 = findChild<QPushButton*>(QStringLiteral("Command1"));
    m_schliessen = findChild<QPushButton*>(QStringLiteral("Schliessen"));
}

void Farbwahl::Form_Load()
{
    WindowPlacement::centreOnScreen(*this, parentWidget());
    for (int page = 0; page < 2; ++page)
        m_frames[page]->setTitle(literalCaption(m_pageNames[page]));
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        m_tiles[i]->setBackColor(m_keyColors[i]);
        m_tiles[i]->setChecked(false);
    }
}

void Farbwahl::Command1_Click()
{
    // No colour is preselected, as the chooser always did.
    const auto chosen = m_prompts.chooseColor(this, 0);
    // The test is for a missing value, so a chosen colour number 0 still counts. Returning here
    // keeps the ticks for another try.
    if (!chosen)
        return;
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        if (m_tiles[i]->isChecked())
            m_tiles[i]->setBackColor(*chosen);
    }
    for (ColorTile* tile : m_tiles)
        tile->setChecked(false);
}

// Reads the tiles, not m_keyColors, which keeps the colours the dialog was opened with. Tile i
// belongs to entry i in both directions.
ButtonColors::KeyColors Farbwahl::colors() const
{
    ButtonColors::KeyColors all{};
    for (int i = 0; i < int(m_tiles.size()); ++i)
        all[i] = m_tiles[i]->backColor();
    return all;
}

void Farbwahl::Schliessen_Click()
{
    // Taken once, so the keys and the file get the same colours.
    const ButtonColors::KeyColors chosen = colors();
    if (m_applyToKeys)
        m_applyToKeys(chosen);
    // Stored at once, not only at program end: a power cut must not undo the operator's work.
    try {
        ButtonColors::store(m_settings, chosen);
    } catch (const IniWriteError& e) {
        // A failed write does not hold the dialog open: the keys already have the colours, so it
        // warns and closes as usual.
        m_prompts.warn(this, WindowHelpers::messageTitle(),
                       e.germanMessage() +
                           QStringLiteral("\n\nDie Farben sind auf den Tasten; beim Beenden der "
                                          "Kasse wird noch einmal versucht, sie zu speichern."));
    }
    accept();
}
