#pragma once

#include "base/settings/RegisterSettings.h"
#include "base/settings/SettingsFile.h"
#include "core/app/AppServices.h"
#include "core/app/CashierMessages.h"
#include "core/sale/OpenOrder.h"
#include "ui/app/CheckoutCashier.h"
#include "ui/app/Form1Controls.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/OrderInboxCashier.h"
#include "ui/app/SettingsAccess.h"
#include "ui/app/WebServerControl.h"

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
    // A tap on the total opens the cash information, a tap on the picture the info dialog.
    void GesPreis_Click();
    void BonPic_Click();

    // --- Access for the checkout, the dialogs and the tests ---
    const RegisterSettings& settings() const { return m_settings; }
    const ArticleTable& articles() const { return m_settings.articles; }
    SettingsFile& settingsFile() { return m_settingsFile; }
    bool receiptSwitch() const { return m_receiptSwitch; }
    bool changeSwitch() const { return m_changeSwitch; }
    const SalesLedger& ledger() const { return m_cashier.ledger(); }
    const OrderInboxCashier& orderInbox() const { return m_orderInbox; }
    // Everything the register tells the cashier: questions as boxes, notices in the
    // status line.
    CashierMessages& messages() { return m_messages; }
    const MessageBoxes& messageBoxes() const { return m_boxes; }
    QLabel* statusLine() const { return m_ui.statusLine; }

    ColorButton* articleKey(int slot) const { return m_ui.keys.at(slot - 1); }
    ColorField* quantityField(int slot) const { return m_ui.quantities.at(slot - 1); }
    OpenOrder::QuantityTexts quantityTexts() const;
    // The open order as the quantity fields show it now.
    OpenOrder openOrder() const;

    ColorField* totalField() const { return m_ui.total; }         // GesPreis
    ColorField* lastOrderField() const { return m_ui.lastOrder; } // LetzteBestellung
    ColorButton* checkoutButton() const { return m_ui.checkout; } // BONDRUCK
    ColorButton* receiptOnlyButton() const { return m_ui.receiptOnly; }
    ColorButton* cancelButton() const { return m_ui.cancel; }
    ColorButton* drawerButton() const { return m_ui.drawer; }
    ColorButton* settingsButton() const { return m_ui.settings; }
    ColorButton* exitButton() const { return m_ui.exit; }
    ColorButton* changeButton() const { return m_ui.change; }
    ColorButton* receiptButton() const { return m_ui.receipt; }
    ColorButton* pageButton(int page) const { return m_ui.pageButtons.at(page - 1); }
    QFrame* keyPage(int page) const { return m_ui.pages.at(page - 1); }
    QLabel* pictureBox() const { return m_ui.picture; }
    QTimer* flashTimer() const { return m_ui.flashTimer; }
    QTimer* orderInboxTimer() const { return m_ui.orderInboxTimer; }
    // The receipt picture as loaded, for printing; null until a picture could be loaded.
    const QImage& receiptPicture() const { return m_receiptPicture; }

protected:
    // Any close request of the main window takes the path of Ende_Click.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectControls();
    void centreOnScreen();
    void applyLoadedSettings();
    void loadReceiptPicture(const QString& path);
    // Marks quantity fields whose text the order cannot use.
    void markProblems(const OpenOrder& order);
    void paintQuantityBack(int slot, bool problem);
    void tellCashier(const QString& text);
    void showNotices();
    // Opens the change calculator with the amount of LetzteBestellung; waits until closed.
    void ShowChangeDialog();
    // Shows the splash window; start-up goes on while it is up.
    void ShowSplash();
    // Leaves exactly the given units in the quantity fields.
    void keepInOrder(const OrderUnits& units);
    std::array<std::uint32_t, ArticleTable::kSlots> keyColors() const;

    AppServices m_services;
    SettingsFile m_settingsFile;
    RegisterSettings m_settings;
    bool m_receiptSwitch = false;
    bool m_changeSwitch = false;
    bool m_ending = false;

    Form1Controls m_ui;
    // A highlight (PFk) stays until the program ends.
    std::array<bool, ArticleTable::kSlots> m_highlighted{};
    QImage m_receiptPicture;
    // Before everything that tells the cashier, so it outlives them.
    CashierMessages m_messages;
    MessageBoxes m_boxes;
    CheckoutCashier m_cashier;
    OrderInboxCashier m_orderInbox;
    WebServerControl m_webServer;
    SettingsAccess m_settingsAccess;
};
