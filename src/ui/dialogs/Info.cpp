/*
 * Builds a small modal window with fixed geometry and fills it once, in the constructor.
 * createControls makes the widgets and stores their pointers, then Form_Load reads the settings
 * through the shared m_settings reference, has CashFigures turn them into texts and writes these
 * into the labels. That order is required, because Form_Load dereferences the label pointers.
 * Afterwards the window reacts to two clicks: one on the sentence, one on the OK button.
 */
#include "ui/dialogs/Info.h"

#include "base/settings/RegisterSettings.h"
#include "core/dialogs/AboutTexts.h"
#include "core/sale/CashFigures.h"
#include "ui/windowing/ClickFilter.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
// Client area in twips.
constexpr int kClientWidth = 6030;
constexpr int kClientHeight = 3195;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  double points)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(WindowHelpers::arial(points, false));
    label->setTextFormat(Qt::PlainText);
    return label;
}

struct FigureRow
{
    const char* captionName;
    const char16_t* caption;
    TwipRect captionPlace;
    const char* amountName;
    TwipRect amountPlace;
};
// The order is fixed: createControls hands rows 0, 1 and 2 to m_opening, m_balance and m_takings
// by index. The amounts are right-aligned and share one right edge, 2280 + 1455 = 2160 + 1575 =
// 3735 twips.
const std::array<FigureRow, 3> kFigureRows{{
    {"L3", u"Anfangsbestand:", {240, 1800, 1935, 375}, "ASL", {2280, 1800, 1455, 255}},
    {"L4_0", u"Kassenstand", {240, 2160, 1935, 255}, "GSL", {2280, 2160, 1455, 255}},
    {"L5_1", u"Ertrag:", {240, 2520, 1935, 375}, "ESL", {2160, 2640, 1575, 375}},
}};
} // namespace

Info::Info(SettingsFile& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    createControls();
    Form_Load();
    WindowPlacement::centreOnScreen(*this, parent);
}

void Info::createControls()
{
    m_link = makeLabel(this, "L1", QString(), WindowHelpers::pixels(960, 120, 4935, 615), 9);
    m_link->setWordWrap(true);
    m_link->setCursor(Qt::PointingHandCursor);
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_link->setPalette(palette);
    // A QLabel has no clicked signal of its own, so the filter object supplies one.
    connect(ClickFilter::install(m_link), &ClickFilter::clicked, this, &Info::L1_Click);

    std::array<QLabel*, 3> amounts{};
    for (size_t row = 0; row < kFigureRows.size(); ++row) {
        const FigureRow& def = kFigureRows[row];
        makeLabel(this, def.captionName, QString::fromUtf16(def.caption),
                  WindowHelpers::pixels(def.captionPlace), 12);
        amounts[row] =
            makeLabel(this, def.amountName, QString(), WindowHelpers::pixels(def.amountPlace), 12);
        amounts[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_opening = amounts[0];
    m_balance = amounts[1];
    m_takings = amounts[2];

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    // A sum line: the balance ends at 2160 + 255 = 2415 twips, the line lies at 2520 and the
    // takings start at 2640.
    line->setGeometry(WindowHelpers::pixels(2160, 2520, 1560, 15));

    // Says which stored values are not numbers; hidden while all are.
    m_problemNote =
        makeLabel(this, "Hinweis", QString(), WindowHelpers::pixels(240, 840, 5655, 855), 9);
    m_problemNote->setWordWrap(true);
    // Taken afresh from the note, since the variable still holds the blue palette of the link.
    palette = m_problemNote->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_problemNote->setPalette(palette);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setGeometry(WindowHelpers::pixels(4680, 2640, 1215, 375));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &Info::OKButton_Click);
}

void Info::Form_Load()
{
    m_link->setText(AboutTexts::webSentence());
    // One snapshot serves all three amounts and the note, so they agree with each other.
    const RegisterSettings settings = RegisterSettings::read(m_settings);
    const CashFigures figures = CashFigures::compute(settings.openingCash, settings.takingsText);
    m_opening->setText(figures.openingCash);
    m_balance->setText(figures.cashBalance);
    m_takings->setText(figures.takings);
    m_problemNote->setText(CashFigures::problemNote(figures.problems));
    // The text and the visibility come from the same list, so an empty list hides the note and the
    // window shows just the figures.
    m_problemNote->setVisible(!figures.problems.isEmpty());
}

void Info::L1_Click()
{
    // The browser opens the fixed address directly: no shell, no text from outside.
    QDesktopServices::openUrl(QUrl(AboutTexts::kWebAddress));
}

void Info::OKButton_Click()
{
    accept();
}
