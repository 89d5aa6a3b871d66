/*
 * Builds the widgets of the register's main window once and later moves them to computed places.
 * The constructor creates the key pages, then the right column and the timers. Each gets the form,
 * or a page frame inside it, as its Qt parent, so Qt deletes them and the pointers kept here own
 * nothing. place() converts a layout's twip rectangles to pixels and can run again for every new
 * layout. It also stores the status line's area, which showNotices() relies on to refit the line
 * whenever the text changes, so a layout has to be placed before notices get a sensible position.
 */
#include "ui/app/Form1Controls.h"

#include "base/os/Regional.h"
#include "core/app/ArticleKeys.h"
#include "core/app/MainLayout.h"
#include "core/windowing/Twips.h"
#include "ui/windowing/WindowHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {
// Sizes the layout keeps when the window is too low to compute them.
constexpr int kDesignFrameHeight = 9000;
// In twips, 1/1440 inch: 1200 twips are 80 pixels at 96 dpi.
constexpr int kDesignKeyHeight = 1200;
constexpr int kDesignLabelHeight = 405;

using WindowHelpers::arial;
using WindowHelpers::pixels;
} // namespace

// The key pages come first because Qt stacks siblings in creation order: the right column's
// widgets therefore lie above the page frames.
Form1Controls::Form1Controls(QWidget* form)
{
    buildKeyPages(form);
    buildRightColumn(form);

    // Not started here, and not single-shot: once started it repeats until it is stopped.
    flashTimer = new QTimer(form);
    flashTimer->setObjectName(QStringLiteral("TastenTimer1"));
    flashTimer->setInterval(150);
    orderInboxTimer = new QTimer(form);
    orderInboxTimer->setObjectName(QStringLiteral("BestTimer1"));
    orderInboxTimer->setInterval(3000);
    // The first tick needs a running event loop, so none can arrive while the window is still
    // being constructed.
    orderInboxTimer->start();
}

void Form1Controls::buildKeyPages(QWidget* form)
{
    for (int page = 1; page <= 2; ++page) {
        auto* frame = new QFrame(form);
        frame->setObjectName(QStringLiteral("Frame%1").arg(page));
        frame->setFrameShape(QFrame::NoFrame);
        // Without this a child frame does not paint its Window colour, and the palette set below
        // would have no effect.
        frame->setAutoFillBackground(true);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, ColorNumber::toColor(kPageBackground));
        frame->setPalette(pal);
        frame->resize(frame->width(), Twips::toPixels(kDesignFrameHeight));
        // Page 2 is hidden explicitly, so it stays hidden when the form itself is shown.
        frame->setVisible(page == 1);
        pages[page - 1] = frame;
    }
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        // Slots count from 1, pages from 0. Without the -1 the last slot of page 1 would land on
        // page 2. Key and field are children of this frame, so hiding a page hides both.
        QFrame* frame = pages[(slot - 1) / ArticleTable::kSlotsPerPage];
        auto* key = new ColorButton(ArticleKeys::kFallbackColor, ColorNumber::kButtonText, frame);
        key->setObjectName(QStringLiteral("T%1").arg(slot));
        // A tap on a key leaves the keyboard focus where it is, for example in a quantity field.
        key->setFocusPolicy(Qt::NoFocus);
        key->resize(key->width(), Twips::toPixels(kDesignKeyHeight));
        keys[slot - 1] = key;

        // Created after its key, so it lies on top of the key's upper right corner.
        auto* quantity =
            new ColorField(ColorNumber::kWindowBackground, ColorNumber::kButtonText, frame);
        quantity->setObjectName(QStringLiteral("T%1M").arg(slot));
        quantity->setText(QStringLiteral("0"));
        quantity->setAlignment(Qt::AlignCenter);
        quantity->setFont(arial(11.25));
        // Typing is possible after a tap on the field, but no field grabs the focus (and
        // shows a cursor) when the window opens.
        quantity->setFocusPolicy(Qt::ClickFocus);
        // The size is fixed once here; place() later only moves the field.
        quantity->setFixedSize(Twips::toPixels(MainLayout::kQuantityFieldWidth),
                               Twips::toPixels(MainLayout::kQuantityFieldHeight));
        quantities[slot - 1] = quantity;
    }
    // In front of the frames: the page strip across the top of the key area.
    for (int page = 1; page <= 2; ++page) {
        // Yellow marks the page that is visible at the start, so this must agree with the frame
        // shown above.
        auto* button =
            new ColorButton(page == 1 ? kYellow : kSilver, ColorNumber::kButtonText, form);
        button->setObjectName(QStringLiteral("TasteEbene%1").arg(page));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 0, 100, Twips::toPixels(MainLayout::kPageButtonHeight));
        pageButtons[page - 1] = button;
    }
}

void Form1Controls::buildRightColumn(QWidget* form)
{
    // Makes a right-aligned amount field; the two callers differ only in name, text colour and
    // first text.
    const auto field = [form](const char* name, std::uint32_t textColor, const QString& text) {
        auto* f = new ColorField(ColorNumber::kWindowBackground, textColor, form);
        f->setObjectName(QLatin1String(name));
        f->setText(text);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Display only: what they show is what the checkout books and the change
        // calculator charges, so the cashier must not type into them.
        f->setReadOnly(true);
        f->setFocusPolicy(Qt::NoFocus);
        return f;
    };
    total = field("GesPreis", kRed, Regional::formatMoney(0));
    // Dashes instead of a zero amount, as there is no last order yet.
    lastOrder = field("LetzteBestellung", kBlue, QStringLiteral("-,-- \u20AC"));
    lastOrder->setFont(arial(15.75));

    lastOrderLabel = new QLabel(QStringLiteral("Betrag der letzten Bestellung"), form);
    lastOrderLabel->setObjectName(QStringLiteral("LLB"));
    lastOrderLabel->setFont(arial(6.75, false));
    lastOrderLabel->setWordWrap(true);
    lastOrderLabel->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgb(128, 128, 255); color: black; }"));
    lastOrderLabel->resize(100, Twips::toPixels(kDesignLabelHeight));

    // One row per function button. The member pointer names the field of this class that receives
    // the new button; a button without a row would stay nullptr and crash place().
    struct FunctionButton
    {
        ColorButton* Form1Controls::*member;
        const char* name;
        QString caption;
        QString toolTip;
    };
    const FunctionButton buttons[] = {
        {&Form1Controls::checkout, "BONDRUCK", QStringLiteral("Bon drucken"), {}},
        {&Form1Controls::cancel, "GESSTORNO", QStringLiteral("Storno Gesamt"),
         QStringLiteral("Storniert gesammte Eingaben")},
        {&Form1Controls::drawer, "Schublade", QStringLiteral("Schublade \u00F6ffnen"), {}},
        {&Form1Controls::settings, "Einstellungen", QStringLiteral("Einstellungen"), {}},
        {&Form1Controls::receiptOnly, "BedQuitung", QStringLiteral("Quittung"),
         QStringLiteral("Belegdruck f\u00FCr Bedienung")},
        {&Form1Controls::exit, "Ende", QStringLiteral("Ende"), {}},
        {&Form1Controls::change, "Restgeld", QStringLiteral("Raus Geld"),
         QStringLiteral("\u00D6ffnet nach Bon-Druck den Dialog f\u00FCr R\u00FCckgeld ")},
        {&Form1Controls::receipt, "ButtBeleg", QStringLiteral("Beleg"),
         QStringLiteral("Schalter f\u00FCr st\u00E4ndigen Quittungsdruck")},
    };
    for (const FunctionButton& b : buttons) {
        auto* button = new ColorButton(ColorNumber::kButtonFace, ColorNumber::kButtonText, form);
        button->setObjectName(QLatin1String(b.name));
        button->setText(b.caption);
        button->setToolTip(b.toolTip);
        button->setFocusPolicy(Qt::NoFocus);
        // Binds as this->*(b.member), so the row decides which field is set.
        this->*b.member = button;
    }
    // The switches are dark red or green: white text stays readable on both.
    change->setForeColor(kWhite);
    receipt->setForeColor(kWhite);

    picture = new QLabel(form);
    picture->setObjectName(QStringLiteral("BonPic"));
    // Stretches the picture to the label's full rectangle without keeping its proportions.
    picture->setScaledContents(true);

    statusLine = new QLabel(form);
    statusLine->setObjectName(QStringLiteral("Statuszeile"));
    statusLine->setFont(arial(10, true));
    statusLine->setWordWrap(true);
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine->setMargin(4);
    statusLine->setFocusPolicy(Qt::NoFocus);
    // A tap on it reaches what lies beneath, as if it were not there.
    statusLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusLine->setStyleSheet(QStringLiteral(
        "QLabel { background-color: rgb(255, 220, 120); color: black; border: 1px solid "
        "rgb(160, 110, 0); }"));
    statusLine->hide();

    // Needs its explicit hide(), because showing the form would otherwise show this child too.
    passwordLabel = new QLabel(form);
    passwordLabel->setObjectName(QStringLiteral("PWLB"));
    passwordLabel->hide();
}

// Both page frames get the same rectangle, so changing pages needs no new layout. Key and quantity
// rectangles are relative to their page frame, the others to the form.
void Form1Controls::place(const MainLayout& l)
{
    for (QFrame* page : pages)
        page->setGeometry(pixels(l.frame));
    pageButtons[0]->setGeometry(pixels(l.pageButton1));
    pageButtons[1]->setGeometry(pixels(l.pageButton2));
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        keys[slot - 1]->setGeometry(pixels(l.key(slot)));
        quantities[slot - 1]->move(pixels(l.quantityField(slot)).topLeft());
    }

    // The pairs refer to rectangles inside the layout, so the table must not outlive this call.
    // The status line is left out because its height depends on its text.
    const std::pair<QWidget*, const TwipRect&> column[] = {
        {total, l.total},         {checkout, l.checkout},
        {lastOrder, l.lastOrder}, {lastOrderLabel, l.lastOrderLabel},
        {cancel, l.cancel},       {drawer, l.drawer},
        {settings, l.settings},   {receiptOnly, l.receiptOnly},
        {exit, l.exit},           {change, l.change},
        {receipt, l.receipt},     {picture, l.picture},
    };
    for (const auto& [widget, rect] : column)
        widget->setGeometry(pixels(rect));

    // Both limits must be stored before fitStatusLine() reads them. The call refits the current
    // text, since a new width can change how it wraps.
    m_statusArea = pixels(l.statusLine);
    m_statusHighestTop = pixels(l.picture).top();
    fitStatusLine();

    total->setFont(arial(l.totalFont));
    receiptOnly->setFont(arial(l.receiptOnlyFont));
    for (ColorButton* b : {checkout, cancel, drawer, settings, exit, change, receipt})
        b->setFont(arial(l.baseFont));
}

void Form1Controls::showNotices(const QString& text)
{
    // The text is set before the fit, which measures the label's current text.
    statusLine->setText(text);
    statusLine->setVisible(!text.isEmpty());
    fitStatusLine();
}

// Starts from the stored area each time, so a short text after a long one shrinks the line back.
void Form1Controls::fitStatusLine()
{
    QRect place = m_statusArea;
    const int needed = statusLine->heightForWidth(place.width());
    // The bottom edge stays put and only the top moves. QRect::bottom() is top + height - 1, hence
    // the + 1. With top 500 and height 40 the bottom is 539; a text needing 100 pixels moves the
    // top to 440. If the picture starts at 460, the top stops there and the line is 80 high.
    if (needed > place.height())
        place.setTop(std::max(m_statusHighestTop, place.bottom() + 1 - needed));
    statusLine->setGeometry(place);
    // Keeps the grown line above the picture and whatever else it overlaps.
    statusLine->raise();
}
