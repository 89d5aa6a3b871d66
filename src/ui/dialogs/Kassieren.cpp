/*
 * Works out change from two texts on the screen: the amount due, set once by Form_Load, and the
 * amount given, which comes from the keypad or a keyboard. "OK" passes both texts to
 * ChangeCalculation and writes the answer back into the labels, so the widgets themselves hold the
 * state. If there is no result, a timer makes the caption of the entry field blink instead.
 * createControls must run before Form_Load, which writes into the label it made.
 */
#include "ui/dialogs/Kassieren.h"

#include "core/dialogs/ChangeCalculation.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/Twips.h"
#include "ui/windowing/Colored.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Client area in twips.
constexpr int kClientWidth = 9075;
constexpr int kClientHeight = 6465;

// Five ticks of 200 ms make the reminder last about one second.
constexpr int kBlinkInterval = 200; // ms
constexpr std::int16_t kBlinkTicks = 5;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

using WindowHelpers::arial;

// The role is a parameter because a QLabel takes its text colour from WindowText and a QLineEdit
// from Text.
void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

struct CaptionLabel
{
    const char16_t* text;
    int top;
    int width;
};
// The position in this list becomes the index in m_captions. The blink uses index 1, so "Gegeben:"
// must stay second.
constexpr std::array<CaptionLabel, 3> kCaptions{{
    {u"Kosten:", 120, 2055},
    {u"Gegeben:", 2040, 2055},
    {u"R\u00FCckgeld:", 3960, 2535},
}};

// The keypad, laid out like a telephone pad. Every key but "OK" enters its caption.
struct KeypadKey
{
    // Column and row are indexes into kKeyLeft and kKeyTop. Key8 has column 1 and row 2, which
    // puts it at 6000 and 3840 twips.
    const char* name;
    char16_t caption;
    int column;
    int row;
};
// Marks the one key that enters no character. createKeypad tests for it both when it chooses the
// caption and when it connects the click.
constexpr char16_t kOkKey = 0;
constexpr std::array<KeypadKey, 12> kKeypad{{
    {"Key1", u'1', 0, 0},
    {"Key2", u'2', 1, 0},
    {"Key3", u'3', 2, 0},
    {"Key4", u'4', 0, 1},
    {"Key5", u'5', 1, 1},
    {"Key6", u'6', 2, 1},
    {"Key7", u'7', 0, 2},
    {"Key8", u'8', 1, 2},
    {"Key9", u'9', 2, 2},
    {"KeyKomma", u',', 0, 3},
    {"Key0", u'0', 1, 3},
    {"KeyStern", kOkKey, 2, 3},
}};
// The gaps between keys are equal both ways: 4560 + 1335 = 5895 leaves 105 twips to the next
// column, and 1200 + 1215 = 2415 leaves 105 to the next row.
constexpr std::array<int, 3> kKeyLeft{4560, 6000, 7440};
constexpr std::array<int, 4> kKeyTop{1200, 2520, 3840, 5160};
constexpr int kKeyWidth = 1335;
constexpr int kKeyHeight = 1215;
constexpr double kKeyFontPoints = 21.75;

// Keys of a touch screen: a plain button face that darkens only while pressed.
QPushButton* makeKey(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry, const QFont& font)
{
    auto* key = new ColorButton(ColorNumber::kButtonFace, ColorNumber::rgb(0, 0, 0), parent);
    key->setText(caption);
    key->setObjectName(QLatin1String(name));
    key->setGeometry(geometry);
    key->setFont(font);
    // Keys take no focus, so typed input keeps going to the amount given.
    key->setFocusPolicy(Qt::NoFocus);
    // Leaves Enter to the key that createKeypad makes the default.
    key->setAutoDefault(false);
    return key;
}

} // namespace

Kassieren::Kassieren(const QString& amountDue, QWidget* parent)
    : QDialog(parent), m_amountDue(amountDue)
{
    setObjectName(QStringLiteral("Kassieren"));
    setWindowTitle(QStringLiteral("Kassieren"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    createControls();
    createKeypad();
    Form_Load();
}

void Kassieren::createControls()
{
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        auto* label = new QLabel(QString::fromUtf16(kCaptions[i].text), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setGeometry(WindowHelpers::pixels(720, kCaptions[i].top, kCaptions[i].width, 495));
        label->setFont(arial(21.75, false));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextColor(label, QPalette::WindowText, kBlack);
        m_captions[i] = label;
    }

    const QFont amountFont = arial(36, true);
    m_kosten = new QLabel(QStringLiteral("0,00 \u20AC"), this);
    m_kosten->setObjectName(QStringLiteral("Kosten"));
    m_kosten->setGeometry(WindowHelpers::pixels(840, 720, 3255, 855));
    setTextColor(m_kosten, QPalette::WindowText, kRed);

    m_gegeben = new QLineEdit(this);
    m_gegeben->setObjectName(QStringLiteral("Gegeben"));
    m_gegeben->setGeometry(WindowHelpers::pixels(840, 2640, 3255, 945));
    setTextColor(m_gegeben, QPalette::Text, QColor(0, 0, 255));

    m_rueckgeld = new QLabel(ChangeCalculation::kNoChangeYet, this);
    m_rueckgeld->setObjectName(QStringLiteral("Rueckgeld"));
    m_rueckgeld->setGeometry(WindowHelpers::pixels(840, 4680, 3255, 855));
    setTextColor(m_rueckgeld, QPalette::WindowText, QColor(192, 64, 0));

    m_kosten->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_rueckgeld->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_gegeben->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* amount : {static_cast<QWidget*>(m_kosten), static_cast<QWidget*>(m_gegeben),
                            static_cast<QWidget*>(m_rueckgeld)})
        amount->setFont(amountFont);

    const QFont topKeyFont = arial(18, true);
    connect(makeKey(this, "Loeschen", QStringLiteral("L\u00F6schen"),
                    WindowHelpers::pixels(4560, 120, 2055, 975), topKeyFont),
            &QPushButton::clicked, this, &Kassieren::Loeschen_Click);
    connect(makeKey(this, "KeyBack", QStringLiteral("Schlie\u00DFen"),
                    WindowHelpers::pixels(6720, 120, 2055, 975), topKeyFont),
            &QPushButton::clicked, this, &Kassieren::KeyBack_Click);

    m_tf1 = new QTimer(this);
    m_tf1->setObjectName(QStringLiteral("TF1"));
    // Only a starting value: the timer is not running yet, and startReminderBlink sets the real
    // interval before it starts it.
    m_tf1->setInterval(0);
    connect(m_tf1, &QTimer::timeout, this, &Kassieren::TF1_Timer);
    // However the dialog closes (also by its title bar), a running blink ends with it.
    connect(this, &QDialog::finished, m_tf1, &QTimer::stop);

    m_gegeben->setFocus();
}

void Kassieren::createKeypad()
{
    const QFont font = arial(kKeyFontPoints, true);
    for (const KeypadKey& def : kKeypad) {
        const QString caption =
            def.caption == kOkKey ? QStringLiteral("OK") : QString(QChar(def.caption));
        QPushButton* key = makeKey(
            this, def.name, caption,
            WindowHelpers::pixels(kKeyLeft[def.column], kKeyTop[def.row], kKeyWidth, kKeyHeight),
            font);
        if (def.caption == kOkKey) {
            connect(key, &QPushButton::clicked, this, &Kassieren::KeyStern_Click);
            // Enter on a keyboard means "OK" as well.
            key->setDefault(true);
        } else {
            // Captured by value, so each connection carries the character of its own key and all
            // of them can share one handler.
            const QChar entry(def.caption);
            connect(key, &QPushButton::clicked, this, [this, entry] { EntryKey_Click(entry); });
        }
    }
}

void Kassieren::Form_Load()
{
    m_kosten->setText(m_amountDue);
    centreOnScreen();
}

void Kassieren::centreOnScreen()
{
    WindowPlacement::centreOnScreen(*this, parentWidget());
}

// Runs before a keypad character is added, because KeyStern_Click may have replaced the entry with
// its own form of the amount. Text typed on a keyboard goes straight into the field and does not
// pass through here.
void Kassieren::ClearFormattedEntry()
{
    m_gegeben->setText(ChangeCalculation::clearFormattedEntry(m_gegeben->text()));
}

void Kassieren::EntryKey_Click(QChar key)
{
    ClearFormattedEntry();
    // Appends at the end wherever the cursor stands. A selection is not replaced, and setText
    // leaves the cursor at the end.
    m_gegeben->setText(m_gegeben->text() + key);
}

void Kassieren::KeyStern_Click()
{
    // Reads the amount due back from the label, so the change is computed from exactly what the
    // guest and the operator see.
    const auto result = ChangeCalculation::compute(m_gegeben->text(), m_kosten->text());
    if (!result) {
        // Both fields keep their texts in this case, so change from an earlier calculation stays
        // on the screen.
        startReminderBlink();
        return;
    }
    m_rueckgeld->setText(result->change);
    m_gegeben->setText(result->given);
}

// Can be called while a blink is running: the count starts again at 0 and start() restarts the
// timer. Showing the caption first matters, because TF1_Timer chooses its step by the present
// visibility and must begin by hiding.
void Kassieren::startReminderBlink()
{
    m_blinkCounter = 0;
    m_tf1->setInterval(kBlinkInterval);
    m_tf1->start();
    m_captions[1]->setVisible(true);
}

// Empties the amount given and the change but keeps the amount due, so the next entry is for the
// same order. A running blink goes on to its end.
void Kassieren::Loeschen_Click()
{
    m_gegeben->clear();
    m_rueckgeld->clear();
}

void Kassieren::KeyBack_Click()
{
    reject();
}

void Kassieren::TF1_Timer()
{
    QLabel* caption = m_captions[1];
    // Asks whether the caption itself is hidden, relative to the dialog, and not whether the
    // window is on the screen. Ticks 1, 3 and 5 hide it, ticks 2 and 4 show it in red.
    if (caption->isVisibleTo(this)) {
        setTextColor(caption, QPalette::WindowText, kRed);
        caption->setVisible(false);
    } else {
        caption->setVisible(true);
    }
    ++m_blinkCounter;
    if (m_blinkCounter == kBlinkTicks) {
        m_tf1->stop();
        // The fifth tick has just hidden the caption, so it must be shown again and turned back to
        // black here.
        caption->setVisible(true);
        setTextColor(caption, QPalette::WindowText, kBlack);
    }
}
