/*
 * Drives the register's main window: it turns taps on article keys into quantities, shows their
 * total and hands the order to the checkout. The quantity fields themselves are the open order; an
 * OpenOrder is built from them and the loaded prices whenever a total or a sale needs one, so both
 * judge the same texts. Form_Load has to run before the first sale, because the constructor only
 * connects the controls and reads no settings. A change of the settings comes in through
 * LoadSettings, which also refreshes the cashier's counters, and the keys are repainted
 * separately. Leaving by the exit button or by closing the window runs through Ende_Click.
 */
#include "ui/app/Form1.h"

#include "base/os/Files.h"
#include "base/settings/IniWriteError.h"
#include "core/app/ArticleKeys.h"
#include "core/app/MainLayout.h"
#include "core/app/Startup.h"
#include "core/checkout/DayClose.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/settings/ButtonColors.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "core/settings/SettingsContentCheck.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/Twips.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/Info.h"
#include "ui/dialogs/KInfo.h"
#include "ui/dialogs/Kassieren.h"
#include "ui/dialogs/Splash.h"
#include "ui/windowing/ClickFilter.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {
using C = Form1Controls;
// A quantity field whose text the order cannot use.
constexpr std::uint32_t kProblemBack = C::kYellow;

// Qt gives pixels, while the layout and the key captions are computed in twips; sizes pass through
// here on their way there.
int twips(int pixels)
{
    return int(Twips::fromPixels(pixels));
}

// A caption shown as it is, without "&" turning into a shortcut mark.
QString literalCaption(QString text)
{
    // "Bier & Brot" becomes "Bier && Brot", which Qt draws with a single "&". The text is a copy,
    // so the stored name keeps its spelling.
    return text.replace(u'&', QStringLiteral("&&"));
}
} // namespace

// The members are built from m_services, since the parameter has already been moved from. The
// cashier gets a function instead of the picture itself, so that it finds the picture loaded at
// the time it asks.
Form1::Form1(AppServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_settingsFile(m_services.program),
      m_ui(this), m_boxes(this, m_services.prompts, m_messages),
      m_cashier(m_services, m_messages, m_settingsFile, m_settings,
                [this] { return m_receiptPicture; }),
      m_orderInbox(m_services, m_messages), m_webServer(m_services, m_messages),
      m_settingsAccess(this, m_services, [this](const Settings::KeyColors& colors) {
          // Lets the settings dialog paint the real keys; its colours count from 0, the slots from
          // 1.
          for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
              articleKey(slot)->setBackColor(colors[slot - 1]);
      })
{
    setObjectName(QStringLiteral("Form1"));
    connectControls();
    // The register owns its screen: start as large as the screen's free area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(screen ? screen->availableGeometry().size() : QSize(1024, 740));
}

void Form1::connectControls()
{
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        // The slot is captured by value, so each key keeps its own number after the loop. The
        // typing signal below fires only for the user's input, not for setText(), which is why
        // code that sets a quantity has to bring the total up to date itself.
        connect(articleKey(slot), &QPushButton::clicked, this, [this, slot] { T_Click(slot); });
        // Nothing reacts to typing except the total, so that it never shows a stale sum.
        connect(quantityField(slot), &QLineEdit::textEdited, this, &Form1::UpdateTotal);
    }
    const std::pair<QPushButton*, void (Form1::*)()> handlers[] = {
        {m_ui.pageButtons[0], &Form1::TasteEbene1_Click},
        {m_ui.pageButtons[1], &Form1::TasteEbene2_Click},
        {m_ui.checkout, &Form1::BONDRUCK_Click},
        {m_ui.cancel, &Form1::GESSTORNO_Click},
        {m_ui.drawer, &Form1::Schublade_Click},
        {m_ui.settings, &Form1::Einstellungen_Click},
        {m_ui.receiptOnly, &Form1::BedQuitung_Click},
        {m_ui.exit, &Form1::Ende_Click},
        {m_ui.change, &Form1::Restgeld_Click},
        {m_ui.receipt, &Form1::ButtBeleg_Click},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    connect(m_ui.flashTimer, &QTimer::timeout, this, &Form1::TastenTimer1_Timer);
    connect(m_ui.orderInboxTimer, &QTimer::timeout, this, &Form1::BestTimer1_Timer);
    connect(&m_messages, &CashierMessages::noticesChanged, this, &Form1::showNotices);
    // Total and picture have no clicked signal of their own; the filter supplies one.
    connect(ClickFilter::install(m_ui.total), &ClickFilter::clicked, this, &Form1::GesPreis_Click);
    connect(ClickFilter::install(m_ui.picture), &ClickFilter::clicked, this, &Form1::BonPic_Click);
}

void Form1::tellCashier(const QString& text)
{
    m_messages.warn(text);
}

// Called whenever a notice is set or cleared, for example when the cashier finds the printer
// holding its jobs.
void Form1::showNotices()
{
    m_ui.showNotices(m_messages.statusText());
}

// The order matters: leftovers are removed and a missing settings file is written first, then an
// interrupted day close is finished, and only then are the settings read, so that the counters
// loaded are those after the close. Failures on the way are told to the cashier and do not stop
// the start.
void Form1::Form_Load()
{
    const QStringList missing = Startup::createWorkingFolders(m_services.program);
    if (!missing.isEmpty())
        tellCashier(QStringLiteral("Diese Arbeitsordner konnten nicht angelegt werden:\n%1\n\n"
                                   "Protokolle, Artikellisten oder Bestellungen k\u00F6nnen "
                                   "dort nicht gespeichert werden.")
                        .arg(missing.join(u'\n')));
    setWindowTitle(Startup::windowCaption(m_services.program));
    centreOnScreen();
    // What a power cut left of a write of the settings or of the list of unprinted vouchers.
    for (const QString& path :
         {m_settingsFile.IniPath(), UnprintedDocuments::pathIn(m_services.program)})
        Files::removeLeftoverTemporaries(path);
    // Defaults are written only when there is no file, so an existing register keeps its values.
    if (!FileExists(m_settingsFile.IniPath())) {
        try {
            WriteDefaultSettings(m_settingsFile);
        } catch (const IniWriteError& e) {
            tellCashier(e.germanMessage() +
                        QStringLiteral("\n\nDie Kasse startet mit leeren Einstellungen."));
        }
    }
    // Has to come before LoadSettings(), or the ledger would go on booking with counters from
    // before the close was finished.
    QString closeNote;
    if (DayClose(m_settingsFile, *m_services.clock).finishInterrupted(&closeNote) !=
        DayClose::Interrupted::None)
        tellCashier(closeNote);
    m_receiptSwitch = false;
    m_changeSwitch = false;
    // Checked after the first-run file was written, so a new register is judged by its defaults
    // and not by a missing file.
    const QString emptySettings = SettingsContentWarning(m_settingsFile.IniPath());
    if (!emptySettings.isEmpty())
        tellCashier(emptySettings);
    LoadSettings();
    RefreshArticleButtons();
    ArrangeControls();
    ApplyButtonColors();
    // An empty value means that the splash is shown; any text in the setting suppresses it.
    if (m_settings.splash.isEmpty())
        ShowSplash();
    m_webServer.StartWebServer(m_settings.webServer, m_settings.webServerStart);
    paintSwitchButtons();
    m_ui.pageButtons[1]->setBackColor(C::kSilver);
    m_ui.pageButtons[0]->setBackColor(C::kYellow);
    m_ui.total->setText(Regional::formatMoney(0));
    // Asked in line with everything else, once the window is up.
    m_cashier.offerUnprintedFromLastRun();
}

void Form1::LoadSettings()
{
    // The leading "::" calls the free function; without it the name would mean this method.
    LoadSettingsResult loaded = ::LoadSettings(m_settingsFile);
    // A write error is only told; the settings that came with it are still used.
    if (loaded.writeError)
        tellCashier(*loaded.writeError);
    // Assigned into the existing object, because the cashier holds a reference to it. The reload
    // has to come after, since the ledger takes its counters from this object.
    m_settings = std::move(loaded.settings);
    m_cashier.reload();
    applyLoadedSettings();
}

void Form1::applyLoadedSettings()
{
    // WSStart = 1 would switch the order inbox on; it runs from the window's creation.
    m_ui.passwordLabel->setText(m_settings.password);
    m_ui.pageButtons[0]->setText(literalCaption(m_settings.pageName1));
    m_ui.pageButtons[1]->setText(literalCaption(m_settings.pageName2));
    loadReceiptPicture(m_settings.pictureFile);
}

void Form1::loadReceiptPicture(const QString& path)
{
    // A picture that cannot be loaded (no name, missing, unreadable) leaves the previous one.
    QImage image;
    // Loaded into a local image first, so a failed attempt cannot damage the picture in use.
    if (path.isEmpty() || !image.load(path))
        return;
    // The image is kept for vouchers, receipts and web orders; the pixmap is only its display in
    // the window.
    m_receiptPicture = image;
    m_ui.picture->setPixmap(QPixmap::fromImage(image));
}

void Form1::centreOnScreen()
{
    WindowPlacement::centreOnScreen(*this);
}

// --- Article keys and the open order ---

void Form1::T_Click(int slot)
{
    ColorField* quantity = quantityField(slot);
    quantity->setText(OpenOrder::afterTap(quantity->text()));
    // A text that is not a usable number counts as 0 here and leaves the colour as it was.
    if (OpenOrder::unitsIn(quantity->text()).value_or(0) > 0)
        quantity->setForeColor(C::kRed);
    UpdateTotal();
}

OpenOrder::QuantityTexts Form1::quantityTexts() const
{
    OpenOrder::QuantityTexts texts;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        texts[slot - 1] = quantityField(slot)->text();
    return texts;
}

// A snapshot: later changes to the fields do not reach an order already built, so a sale books
// what was checked.
OpenOrder Form1::openOrder() const
{
    return OpenOrder(m_settings.articles, quantityTexts());
}

void Form1::UpdateTotal()
{
    const OpenOrder order = openOrder();
    m_ui.total->setText(order.totalText());
    markProblems(order);
}

void Form1::markProblems(const OpenOrder& order)
{
    // Slots without a problem keep an empty text, so the loop below also removes marks from fields
    // that were corrected since the last call.
    std::array<QString, ArticleTable::kSlots> problems;
    for (const OpenOrder::Problem& problem : order.problems())
        problems[problem.slot - 1] = OpenOrder::problemLine(problem, m_settings.articles);
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const QString& problem = problems[slot - 1];
        paintQuantityBack(slot, !problem.isEmpty());
        // The same words the checkout uses when it refuses the order.
        if (quantityField(slot)->toolTip() != problem)
            quantityField(slot)->setToolTip(problem);
    }
}

void Form1::paintQuantityBack(int slot, bool problem)
{
    // A problem outranks the highlight; once it is solved, the field returns to light blue or to
    // the plain background.
    const std::uint32_t normal =
        m_highlighted[slot - 1] ? C::kLightBlue : ColorNumber::kWindowBackground;
    quantityField(slot)->setBackColor(problem ? kProblemBack : normal);
}

// Has to run before ClearOrder(), which sets the total to zero. A total that cannot be read as a
// number is copied but not formatted anew.
void Form1::ShowLastOrder()
{
    m_ui.lastOrder->setText(m_ui.total->text());
    if (const auto value = Regional::toNumber(m_ui.total->text()))
        m_ui.total->setText(Regional::formatMoney(*value));
}

// Sets the total directly, as changing the fields from code does not trigger UpdateTotal.
// Highlighted fields get their light blue back, and the last order stays on display.
void Form1::ClearOrder()
{
    m_ui.total->setText(Regional::formatMoney(0));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        ColorField* quantity = quantityField(slot);
        quantity->setText(QStringLiteral("0"));
        quantity->setForeColor(ColorNumber::kButtonText);
        quantity->setToolTip(QString());
        paintQuantityBack(slot, false);
    }
}

void Form1::GESSTORNO_Click()
{
    flash(m_ui.cancel);
    ClearOrder();
}

void Form1::RefreshArticleButtons()
{
    // The first key stands for all of them: its height decides about the gap between the caption's
    // lines, its width about the font size. This is why ArrangeControls calls this method after
    // placing the keys.
    const bool lineGap = ArticleKeys::hasLineGap(twips(m_ui.keys[0]->height()));
    const QFont keyFont = WindowHelpers::arial(ArticleKeys::fontSize(twips(m_ui.keys[0]->width())));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const Article& article = m_settings.articles[slot];
        ColorButton* key = articleKey(slot);
        // A hidden slot loses its key and its quantity field together.
        const bool hidden = ArticleKeys::isHidden(article);
        key->setText(hidden ? QString() : literalCaption(ArticleKeys::caption(article, lineGap)));
        key->setFont(keyFont);
        // A key whose price is not an amount shows it but cannot be sold.
        key->setEnabled(ArticleKeys::isSellable(article));
        key->setVisible(!hidden);
        quantityField(slot)->setVisible(!hidden);
    }
    for (ColorButton* page : m_ui.pageButtons)
        page->setFont(keyFont);

    // Without vouchers the checkout button takes over the receipts, so the separate receipt button
    // disappears. The last case leaves caption and visibility as they are.
    switch (ArticleKeys::checkoutButtons(m_settings.noVouchers)) {
    case ArticleKeys::CheckoutButtons::ReceiptsOnly:
        m_ui.checkout->setText(QStringLiteral("Kassieren"));
        m_ui.receiptOnly->setVisible(false);
        break;
    case ArticleKeys::CheckoutButtons::VouchersAndReceipts:
        m_ui.checkout->setText(QStringLiteral("Bon drucken"));
        m_ui.receiptOnly->setVisible(true);
        break;
    case ArticleKeys::CheckoutButtons::Unchanged:
        break;
    }

    // Only the slots of the first page are looked at. The marks must be set before UpdateTotal(),
    // which repaints the background of each quantity field.
    for (int slot = 1; slot <= ArticleTable::kSlotsPerPage; ++slot)
        if (ArticleKeys::isHighlighted(m_settings.articles[slot]))
            m_highlighted[slot - 1] = true;
    // Prices may have changed: the total always shows what the checkout would book.
    UpdateTotal();
}

// Used at the start only. From then on the keys themselves hold the current colours: keyColors()
// reads them back for the settings dialog and for storing at the end.
void Form1::ApplyButtonColors()
{
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        articleKey(slot)->setBackColor(ArticleKeys::colorNumber(m_settings.articles[slot]));
}

// --- Layout, key pages, button flash ---

void Form1::ArrangeControls()
{
    MainLayout::Input in;
    // The outer size includes the window frame, while clientHeight below does not; the layout gets
    // both.
    const QSize outer = frameGeometry().size();
    in.windowWidth = twips(outer.width());
    in.windowHeight = twips(outer.height());
    // The present heights go into the computation, so they have to be read before place() changes
    // them.
    in.currentFrameHeight = twips(m_ui.pages[0]->height());
    in.currentKeyHeight = twips(m_ui.keys[0]->height());
    in.lastOrderLabelHeight = twips(m_ui.lastOrderLabel->height());
    in.clientHeight = twips(height());
    m_ui.place(MainLayout::compute(in));
    RefreshArticleButtons();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window frame is known only once the window is shown.
    ArrangeControls();
}

// Switches only what is visible. Quantities on the hidden page stay in the order, because
// quantityTexts() reads the slots of both pages.
void Form1::TasteEbene1_Click()
{
    m_ui.pages[0]->setVisible(true);
    m_ui.pages[1]->setVisible(false);
    m_ui.pageButtons[0]->setBackColor(C::kYellow);
    m_ui.pageButtons[1]->setBackColor(C::kSilver);
}

void Form1::TasteEbene2_Click()
{
    m_ui.pages[0]->setVisible(false);
    m_ui.pages[1]->setVisible(true);
    m_ui.pageButtons[0]->setBackColor(C::kSilver);
    m_ui.pageButtons[1]->setBackColor(C::kYellow);
}

void Form1::flash(ColorButton* button)
{
    button->setBackColor(C::kYellow);
    // Starting a running timer begins its interval again, so a second press keeps an earlier
    // button yellow a little longer too.
    m_ui.flashTimer->start();
}

void Form1::TastenTimer1_Timer()
{
    // The timer does not know which button was pressed, so all that can flash are reset. It is
    // then stopped, so that it does not fire again until the next press.
    for (ColorButton* b : m_ui.flashingButtons())
        b->setBackColor(ColorNumber::kButtonFace);
    m_ui.flashTimer->stop();
}

// Green means on, dark red off. The receipt switch goes along with each checkout; the change
// switch is read after it.
void Form1::paintSwitchButtons()
{
    m_ui.receipt->setBackColor(m_receiptSwitch ? C::kGreen : C::kDarkRed);
    m_ui.change->setBackColor(m_changeSwitch ? C::kGreen : C::kDarkRed);
}

// --- Function buttons ---

void Form1::BONDRUCK_Click()
{
    flash(m_ui.checkout);
    const OpenOrder order = openOrder();
    // Refused before the cashier is called, so nothing is printed or booked and the quantities
    // stay for correction.
    if (!order.isBookable()) {
        tellCashier(QStringLiteral("Die Bestellung kann so nicht gebucht werden:\n\n") +
                    order.problemText(m_settings.articles));
        return;
    }
    const CheckoutOutcome outcome = m_cashier.complete(order, m_receiptSwitch);
    if (outcome.status == CheckoutOutcome::Status::NotBooked)
        return; // the cashier was told; the order stays as it is
    // After a complete sale the total on display is what was booked. After a partial one it still
    // covers the whole order, so the booked amount comes from the outcome.
    if (outcome.status == CheckoutOutcome::Status::Completed) {
        ShowLastOrder();
    } else {
        m_ui.lastOrder->setText(outcome.bookedTotalText);
    }
    // Has to stand before the order is cleared, as it needs the total still on display. A sale
    // worth nothing opens no dialog.
    if (m_changeSwitch && m_ui.total->text() != Regional::formatMoney(0) &&
        m_ui.lastOrder->text() != Regional::formatMoney(0))
        ShowChangeDialog();
    // With 5 units of slot 1 ordered and 3 booked, notBooked[0] is 2, and the field shows 2 for
    // the next attempt.
    if (outcome.status == CheckoutOutcome::Status::Completed)
        ClearOrder();
    else
        keepInOrder(outcome.notBooked);
}

// Takes the amount from the last order and not from the total, so after a partial sale the change
// is worked out on what was booked.
void Form1::ShowChangeDialog()
{
    Kassieren dialog(m_ui.lastOrder->text(), this);
    m_services.prompts->showModal(dialog);
}

// Not modal, so the start goes on behind it. The window is its parent and deletes it at the latest
// with itself.
void Form1::ShowSplash()
{
    (new Splash(m_services.program, this))->show();
}

void Form1::GesPreis_Click()
{
    // The printer is passed as a pointer because a register may have none.
    KInfo dialog(m_settingsFile, m_services.printer, *m_services.clock, *m_services.prompts, this);
    m_services.prompts->showModal(dialog);
    // After a day close the checkout books on zeroed counters.
    if (dialog.countersReset())
        LoadSettings();
}

void Form1::BonPic_Click()
{
    Info dialog(m_settingsFile, this);
    m_services.prompts->showModal(dialog);
}

// Clearing first removes the booked units; only slots with units left are filled again. The total
// needs its own update at the end, since clearing set it to zero.
void Form1::keepInOrder(const OrderUnits& units)
{
    ClearOrder();
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        if (units[slot - 1] <= 0)
            continue;
        quantityField(slot)->setText(QString::number(units[slot - 1]));
        quantityField(slot)->setForeColor(ColorNumber::rgb(255, 0, 0));
    }
    UpdateTotal();
}

void Form1::BedQuitung_Click()
{
    flash(m_ui.receiptOnly);
    const OpenOrder order = openOrder();
    if (!order.isBookable()) {
        tellCashier(QStringLiteral("Für diese Bestellung kann keine Quittung gedruckt "
                                   "werden:\n\n") +
                    order.problemText(m_settings.articles));
        return;
    }
    // Clears the order after a partial result too, unlike the checkout, and leaves the last order
    // and the change dialog alone.
    if (m_cashier.receiptOnly(order).status != CheckoutOutcome::Status::NotBooked)
        ClearOrder();
}

void Form1::Schublade_Click()
{
    flash(m_ui.drawer);
    m_cashier.openDrawer();
}

void Form1::Einstellungen_Click()
{
    flash(m_ui.settings);
    // The dialog starts from the colours the keys show now, which may differ from those in the
    // settings file.
    m_settingsAccess.open(m_ui.passwordLabel->text(), m_settings.logoFolder, keyColors());
    // Read again whatever was done in the dialog. Typed quantities stay, and refreshing the keys
    // afterwards works out their total at the new prices.
    LoadSettings();
    RefreshArticleButtons();
}

void Form1::Restgeld_Click()
{
    m_changeSwitch = !m_changeSwitch;
    paintSwitchButtons();
}

void Form1::ButtBeleg_Click()
{
    m_receiptSwitch = !m_receiptSwitch;
    paintSwitchButtons();
}

void Form1::BestTimer1_Timer()
{
    // Picture and roll width are handed over at each tick, so changed settings apply to the next
    // web order without a restart.
    m_orderInbox.tick(m_receiptPicture, m_settings.voucher.rollWidth);
}

// --- Shutdown ---

void Form1::Ende_Click()
{
    // Closing the window also comes here, possibly after the exit button; the flag makes sure that
    // the server is stopped and the colours are stored only once.
    if (m_ending)
        return;
    m_ending = true;
    m_webServer.stop();
    // The callback may be unset, in which case nothing is called. It refers to this window, which
    // must therefore still exist when the warning below runs it later.
    const auto exitProgram = [this] {
        if (m_services.exitProgram)
            m_services.exitProgram();
    };
    try {
        ButtonColors::store(m_settingsFile, keyColors());
    } catch (const IniWriteError& e) {
        // The last word before the register ends: it ends once the cashier has read it.
        m_messages.warn(e.germanMessage() +
                            QStringLiteral("\n\nDie Tastenfarben gehen verloren; Verk\u00E4ufe "
                                           "und Z\u00E4hler sind davon nicht betroffen."),
                        exitProgram);
        // Returns without ending the program, because the warning was given exitProgram and runs
        // it once it has been read; calling it here as well would end the register before that.
        return;
    }
    exitProgram();
}

// Reads the painted keys and not m_settings, so colours changed since the last load are included.
std::array<std::uint32_t, ArticleTable::kSlots> Form1::keyColors() const
{
    std::array<std::uint32_t, ArticleTable::kSlots> colors{};
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        colors[slot - 1] = articleKey(slot)->backColor();
    return colors;
}

// Takes the same way out as the exit button, so the key colours are stored here too.
void Form1::closeEvent(QCloseEvent* event)
{
    Ende_Click();
    event->accept();
}
