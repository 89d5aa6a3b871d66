#pragma once

#include "app/AppServices.h"
#include "app/Colored.h"
#include "app/OpenOrder.h"
#include "settings/MainSettings.h"
#include "settings/SettingsFile.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

class QCloseEvent;
class QFrame;
class QLabel;
class QTimer;

// The register's main window: 36 article keys on two key pages, the open order with its
// total, and the column of function buttons. The control names (T1..T36, T1M..T36M,
// GesPreis, BONDRUCK, ...) are the widgets' object names.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(AppServices services, QWidget* parent = nullptr);

    // The start-up sequence; runs once before the window is first shown.
    void Form_Load();
    // The one way the program ends: stores the key colours, stops the web server, exits.
    void Ende_Click();
    // Reads the settings file into the window's copy and shows what it shows directly:
    // page names, password label, receipt picture, order-inbox timer.
    void LoadSettings();

    // --- Article keys and the open order ---
    // T1_Click .. T36_Click: one more unit of the article in slot 1..36.
    void T_Click(int slot);
    // Recomputes GesPreis from all quantity fields and prices.
    void UpdateTotal();
    // Copies the total into LetzteBestellung (called by the checkout).
    void ShowLastOrder();
    // Empties the order: all quantities "0", total "0,00 €".
    void ClearOrder();
    void GESSTORNO_Click();
    // Captions, font sizes, visibility of keys and fields, checkout buttons by NQD,
    // highlighted quantity fields.
    void RefreshArticleButtons();
    // Gives every article key its colour from the article table.
    void ApplyButtonColors();

    // --- Layout, key pages, button flash ---
    // Places every control for the window's current size; ends with RefreshArticleButtons.
    void ArrangeControls();
    void TasteEbene1_Click();
    void TasteEbene2_Click();
    // Ends the yellow flash of the function buttons.
    void TastenTimer1_Timer();
    // Paints a function button yellow until TastenTimer1 ticks (150 ms).
    void flash(ColorButton* button);
    // Paints ButtBeleg and Restgeld by the receipt and change switches.
    void paintSwitchButtons();

    // --- Function buttons; the checkout, drawer and settings work follows the flash ---
    void BONDRUCK_Click();
    void BedQuitung_Click();
    void Schublade_Click();
    void Einstellungen_Click();
    void Restgeld_Click();
    void ButtBeleg_Click();
    // Order inbox poll, every 3 s.
    void BestTimer1_Timer();

    // --- Access for the checkout, the dialogs and the tests ---
    const MainSettings& settings() const { return m_settings; }
    const ArticleTable& articles() const { return m_settings.articles; }
    SettingsFile& settingsFile() { return m_settingsFile; }
    bool receiptSwitch() const { return m_receiptSwitch; }
    bool changeSwitch() const { return m_changeSwitch; }

    ColorButton* articleKey(int slot) const { return m_keys.at(slot - 1); }
    ColorField* quantityField(int slot) const { return m_quantities.at(slot - 1); }
    OpenOrder::QuantityTexts quantityTexts() const;
    // The open order as the quantity fields show it now.
    OpenOrder openOrder() const;

    ColorField* totalField() const { return m_total; }         // GesPreis
    ColorField* lastOrderField() const { return m_lastOrder; } // LetzteBestellung
    ColorButton* checkoutButton() const { return m_checkout; } // BONDRUCK
    ColorButton* receiptOnlyButton() const { return m_receiptOnly; }
    ColorButton* cancelButton() const { return m_cancel; }
    ColorButton* drawerButton() const { return m_drawer; }
    ColorButton* settingsButton() const { return m_settingsButton; }
    ColorButton* exitButton() const { return m_exit; }
    ColorButton* changeButton() const { return m_change; }
    ColorButton* receiptButton() const { return m_receipt; }
    ColorButton* pageButton(int page) const { return m_pageButtons.at(page - 1); }
    QFrame* keyPage(int page) const { return m_pages.at(page - 1); }
    QLabel* pictureBox() const { return m_picture; }
    QTimer* flashTimer() const { return m_flashTimer; }
    QTimer* orderInboxTimer() const { return m_orderInboxTimer; }
    // The receipt picture as loaded, for printing; null until a picture could be loaded.
    const QImage& receiptPicture() const { return m_receiptPicture; }

protected:
    // Any close request of the main window takes the path of Ende_Click.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildKeyPages();
    void buildRightColumn();
    void buildTimers();
    void centreOnScreen();
    void applyLoadedSettings();
    void loadReceiptPicture(const QString& path);
    // Marks quantity fields whose text the order cannot use.
    void markProblems(const OpenOrder& order);
    void paintQuantityBack(int slot, bool problem);
    void tellCashier(const QString& text);

    AppServices m_services;
    SettingsFile m_settingsFile;
    MainSettings m_settings;
    bool m_receiptSwitch = false;
    bool m_changeSwitch = false;
    bool m_ending = false;

    std::array<QFrame*, 2> m_pages{};
    std::array<ColorButton*, 2> m_pageButtons{};
    std::array<ColorButton*, ArticleTable::kSlots> m_keys{};
    std::array<ColorField*, ArticleTable::kSlots> m_quantities{};
    // A highlight (PFk) stays until the program ends.
    std::array<bool, ArticleTable::kSlots> m_highlighted{};

    ColorField* m_total = nullptr;
    ColorField* m_lastOrder = nullptr;
    QLabel* m_lastOrderLabel = nullptr;
    ColorButton* m_checkout = nullptr;
    ColorButton* m_cancel = nullptr;
    ColorButton* m_drawer = nullptr;
    ColorButton* m_settingsButton = nullptr;
    ColorButton* m_receiptOnly = nullptr;
    ColorButton* m_exit = nullptr;
    ColorButton* m_change = nullptr;
    ColorButton* m_receipt = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QTimer* m_flashTimer = nullptr;
    QTimer* m_orderInboxTimer = nullptr;
    QImage m_receiptPicture;
};
