/*
 * Builds the borderless orange start-up window and lets a timer close it. The constructor fixes
 * the size and creates the labels and the timer before it calls Form_Load, which needs that size
 * for centring and m_caption for the text. The timer runs from construction, not from the first
 * showing, and fires only while an event loop is running.
 */
#include "ui/dialogs/Splash.h"

#include "core/dialogs/AboutTexts.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QLabel>
#include <QTimer>

namespace {
// Client area in twips.
constexpr int kClientWidth = 5625;
// At 15 twips to a pixel (96 dpi) the client area is 375 by 227 pixels.
constexpr int kClientHeight = 3405;
const QColor kOrange(255, 128, 0);

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, double points)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(WindowHelpers::arial(points, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

Splash::Splash(const ProgramInfo& program, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_program(program)
{
    setObjectName(QStringLiteral("Splash"));
    // close() in SpTimer1_Timer thereby also deletes the object, so a splash must be created with
    // new. The labels and the timer are its children and go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kOrange);
    // The labels created below inherit this text colour from their parent.
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    m_caption = makeLabel(this, "SpLB1", WindowHelpers::pixels(240, 480, 5175, 615), 26.25);
    QLabel* maker = makeLabel(this, "SpLB2", WindowHelpers::pixels(2880, 2280, 2295, 855), 12);
    maker->setText(AboutTexts::makerText());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("SpTimer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShowMs);
    connect(m_timer, &QTimer::timeout, this, &Splash::SpTimer1_Timer);
    m_timer->start();
    Form_Load();
}

void Splash::Form_Load()
{
    WindowPlacement::centreOnScreen(*this);
    m_caption->setText(AboutTexts::splashCaption(m_program));
}

void Splash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The main window is shown after the splash; once both are up the splash goes on top.
    QTimer::singleShot(0, this, &QWidget::raise);
}

void Splash::SpTimer1_Timer()
{
    close();
}
