#pragma once

#include "base/settings/ArticleTable.h"
#include "ui/windowing/Colored.h"

#include <QFont>
#include <QRect>
#include <array>
#include <cstdint>

class MainLayout;
class QFrame;
class QLabel;
class QTimer;
class QWidget;

// The controls of the main window, created once with the names the register knows them
// by (T1..T36, T1M..T36M, GesPreis, BONDRUCK, ...), captions, tooltips, fonts and
// colours. Form1 gives them their behaviour.
class Form1Controls
{
public:
    static constexpr std::uint32_t kYellow = ColorNumber::rgb(255, 255, 0);
    static constexpr std::uint32_t kSilver = ColorNumber::rgb(192, 192, 192);
    static constexpr std::uint32_t kRed = ColorNumber::rgb(255, 0, 0);
    static constexpr std::uint32_t kBlue = ColorNumber::rgb(0, 0, 255);
    static constexpr std::uint32_t kDarkRed = ColorNumber::rgb(128, 0, 0);
    static constexpr std::uint32_t kGreen = ColorNumber::rgb(0, 128, 0);
    static constexpr std::uint32_t kWhite = ColorNumber::rgb(255, 255, 255);
    static constexpr std::uint32_t kLightBlue = ColorNumber::rgb(128, 160, 255);
    static constexpr std::uint32_t kPageBackground = ColorNumber::rgb(128, 128, 255);

    explicit Form1Controls(QWidget* form);

    // Puts every control where the layout says and gives the function buttons their fonts.
    void place(const MainLayout& layout);
    // Shows the notices in the status line, hidden when there are none. A text higher than
    // the line's place grows it upwards over the picture, never further.
    void showNotices(const QString& text);

    std::array<QFrame*, 2> pages{};                             // Frame1, Frame2
    std::array<ColorButton*, 2> pageButtons{};                  // TasteEbene1, TasteEbene2
    std::array<ColorButton*, ArticleTable::kSlots> keys{};      // T1..T36
    std::array<ColorField*, ArticleTable::kSlots> quantities{}; // T1M..T36M

    ColorField* total = nullptr;        // GesPreis
    ColorField* lastOrder = nullptr;    // LetzteBestellung
    QLabel* lastOrderLabel = nullptr;   // LLB
    ColorButton* checkout = nullptr;    // BONDRUCK
    ColorButton* cancel = nullptr;      // GESSTORNO
    ColorButton* drawer = nullptr;      // Schublade
    ColorButton* settings = nullptr;    // Einstellungen
    ColorButton* receiptOnly = nullptr; // BedQuitung
    ColorButton* exit = nullptr;        // Ende
    ColorButton* change = nullptr;      // Restgeld
    ColorButton* receipt = nullptr;     // ButtBeleg
    QLabel* picture = nullptr;          // BonPic
    QLabel* passwordLabel = nullptr;    // PWLB, never shown
    // The cashier's notices; takes no tap and no focus, hidden while there is none.
    QLabel* statusLine = nullptr;      // Statuszeile
    QTimer* flashTimer = nullptr;      // TastenTimer1, 150 ms, off
    QTimer* orderInboxTimer = nullptr; // BestTimer1, 3000 ms, running

    // The buttons that TastenTimer1 paints back after a flash.
    std::array<ColorButton*, 6> flashingButtons() const
    {
        return {checkout, cancel, drawer, settings, exit, receiptOnly};
    }

private:
    void fitStatusLine();
    void buildKeyPages(QWidget* form);
    void buildRightColumn(QWidget* form);

    // The status line's place by the layout, and how far up it may grow.
    QRect m_statusArea;
    int m_statusHighestTop = 0;
};
