#pragma once

#include "core/windowing/Twips.h"

#include <array>

// Where the main window's controls go for a given window size, in twips. Holds no
// widgets: Form1 hands the rectangles to Qt.
//
// Every value is stored as Qt would store it, at the nearest whole pixel (15 twips), and
// later steps build on those stored values, so the result is exactly what the window
// shows. No width or height ever comes out negative.
class MainLayout
{
public:
    struct Input
    {
        // Outer size of the window, frame and title bar included.
        double windowWidth = 0;
        double windowHeight = 0;
        // Current sizes, kept when the window is too low to compute new ones.
        double currentFrameHeight = 0;
        double currentKeyHeight = 0;
        // Height of the label beside the last-order amount; it never changes.
        double lastOrderLabelHeight = 0;
        // Inner height of the window (without frame and title bar), for the status line.
        double clientHeight = 0;
    };

    static constexpr int kPageButtonHeight = 615;
    static constexpr int kQuantityFieldWidth = 375;
    static constexpr int kQuantityFieldHeight = 390;
    static constexpr int kKeysPerPage = 18;
    // The status line is at least this high (two lines of its text); where less is left
    // below the picture, it covers the picture's lower part.
    static constexpr int kStatusLineMinHeight = 600;

    static MainLayout compute(const Input& input);

    // Base font size of the function buttons for a checkout button width in twips.
    static int baseFontSize(int checkoutWidth);
    // Font size of the order total for a checkout button width in twips.
    static int totalFontSize(int checkoutWidth);

    TwipRect frame;       // Frame1 and Frame2 alike
    TwipRect pageButton1; // TasteEbene1
    TwipRect pageButton2; // TasteEbene2
    // Keys and quantity fields of one page, by position k = 1..18 on the page (index
    // k - 1); both pages use the same places.
    std::array<TwipRect, kKeysPerPage> keys;
    std::array<TwipRect, kKeysPerPage> quantityFields;

    TwipRect total;          // GesPreis
    TwipRect checkout;       // BONDRUCK
    TwipRect lastOrder;      // LetzteBestellung
    TwipRect lastOrderLabel; // LLB
    TwipRect cancel;         // GESSTORNO
    TwipRect drawer;         // Schublade
    TwipRect settings;       // Einstellungen
    TwipRect receiptOnly;    // BedQuitung
    TwipRect exit;           // Ende
    TwipRect change;         // Restgeld
    TwipRect receipt;        // ButtBeleg
    TwipRect picture;        // BonPic
    // The notices for the cashier: below the picture, down to the window's bottom.
    TwipRect statusLine;

    int baseFont = 16;  // BONDRUCK, GESSTORNO, Schublade, Einstellungen, Ende, Restgeld, ButtBeleg
    int totalFont = 31; // GesPreis
    int receiptOnlyFont = 14; // BedQuitung

    // Key and quantity field of article slot 1..36.
    const TwipRect& key(int slot) const { return keys.at((slot - 1) % kKeysPerPage); }
    const TwipRect& quantityField(int slot) const
    {
        return quantityFields.at((slot - 1) % kKeysPerPage);
    }
};
