/*
 * Shows sold quantities and cash figures in a grid of labels and offers printing, a festival
 * report, day close and backup. Form_Load is the one place that reads the settings and fills the
 * labels; it runs in the constructor and again after a successful day close. The evaluation it
 * stores in m_evaluation is also what gets printed, so the paper matches the window. Work on
 * several registers or on files is handed to command objects that live for one click. The controls
 * must exist before Form_Load runs.
 */
#include "ui/dialogs/KInfo.h"

#include "base/settings/RegisterSettings.h"
#include "core/dialogs/FestivalReportCommand.h"
#include "core/os/Clock.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PrintCashReport.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/DayCloseCommands.h"
#include "ui/windowing/WindowHelpers.h"
#include "ui/windowing/WindowPlacement.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {
// Client area in twips: the cash information, and below it a row for closing the day.
constexpr int kClientWidth = 10125;
constexpr int kClientHeight = 6420;

const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kCountBack(255, 128, 128);
const QColor kNameBack(192, 192, 255);

// Four columns of nine count/name pairs.
constexpr int kRows = 9;
// Left edges in twips, one per column, matched by index with kNameLeft. Four columns of kRows make
// 36 places, so kCountLabels must not exceed 36; the column index in createControls would
// otherwise run past these arrays.
constexpr std::array<int, 4> kCountLeft{120, 2640, 5160, 7680};
constexpr std::array<int, 4> kNameLeft{720, 3240, 5760, 8280};
constexpr int kFirstTop = 600;
constexpr int kRowStep = 360;

struct FigureRow
{
    const char16_t* caption;
    const char* amountName;
    int top;
};
// The order must stay opening cash, balance, takings: createControls stores the labels by row
// number, and AnfBest(), GesBest() and UmS() return them by the fixed indexes 0, 1 and 2.
constexpr std::array<FigureRow, 3> kFigureRows{{
    {u"Anfangsbestand:", "AnfBest", 3960},
    {u"Kassenstand:", "GesBest", 4440},
    {u"Umsatz:", "UmS", 4920},
}};

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, double points,
                  const QColor& fore, const QColor& back)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(WindowHelpers::arial(points, false));
    // Names and counts come from a hand-editable file: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Window, back);
    label->setPalette(palette);
    // Without this the label would not paint its background, and the colour in `back` would not
    // show.
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Buttons in a QDialog are auto-default unless told otherwise. Switching that off keeps Enter
    // from starting a print or a day close by accident.
    button->setAutoDefault(false);
    return button;
}
} // namespace

// The dialog keeps its own RegisterFile but only a pointer or reference to the printer, clock and
// prompts, so these must outlive it. A null printer is allowed; UMSDruck_Click checks for it
// before printing.
KInfo::KInfo(RegisterFile settings, PagePrinter* printer, const Clock& clock, UserPrompts& prompts,
             QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)), m_printer(printer), m_clock(clock),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("KInfo"));
    setWindowTitle(QStringLiteral("Auswertung"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kGrey);
    setPalette(palette);
    setAutoFillBackground(true);
    createControls();
    Form_Load();
    WindowPlacement::centreOnScreen(*this, parent);
}

void KInfo::createControls()
{
    makeLabel(this, QStringLiteral("Label1"), WindowHelpers::pixels(120, 120, 2295, 375), 12,
              kWhite, kGrey)
        ->setText(QStringLiteral("Verkaufte Mengen"));
    for (int i = 0; i < kCountLabels; ++i) {
        // Fills column by column, top to bottom. For i = 20 the column is 20 / 9 = 2 and the row
        // 20 % 9 = 2, so top is 600 + 2 * 360 = 1320, with the count at 5160 and the name at 5760
        // twips from the left.
        const int column = i / kRows;
        const int top = kFirstTop + kRowStep * (i % kRows);
        m_counts[size_t(i)] =
            makeLabel(this, QStringLiteral("POS_%1").arg(i),
                      WindowHelpers::pixels(kCountLeft[size_t(column)], top, 495, 255), 9.75,
                      kBlack, kCountBack);
        m_names[size_t(i)] =
            makeLabel(this, QStringLiteral("PosT_%1").arg(i),
                      WindowHelpers::pixels(kNameLeft[size_t(column)], top, 1695, 255), 9.75,
                      kBlack, kNameBack);
    }
    const QColor amountBack = ColorNumber::toColor(ColorNumber::kButtonFace);
    for (size_t row = 0; row < kFigureRows.size(); ++row) {
        const FigureRow& def = kFigureRows[row];
        makeLabel(this, QStringLiteral("Beschr_%1").arg(row),
                  WindowHelpers::pixels(6120, def.top, 2295, 375), 14.25, kWhite, kGrey)
            ->setText(QString::fromUtf16(def.caption));
        m_amounts[row] =
            makeLabel(this, QLatin1String(def.amountName),
                      WindowHelpers::pixels(8520, def.top, 1455, 375), 14.25, kBlack, amountBack);
        // Replaces the left and top alignment that makeLabel gives to its labels, so that the
        // amounts line up at the right.
        m_amounts[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Says which stored values are not numbers; hidden while all are.
    m_problemNote =
        makeLabel(this, QStringLiteral("Hinweis"), WindowHelpers::pixels(120, 3780, 5880, 735), 9,
                  QColor(128, 0, 0), QColor(255, 255, 192));
    m_problemNote->setWordWrap(true);
    m_festival = makeButton(this, "FestivalAuswertung", QStringLiteral("Festival-Auswertung"),
                            WindowHelpers::pixels(4200, 4560, 1815, 735));
    connect(m_festival, &QPushButton::clicked, this, &KInfo::FestivalAuswertung_Click);

    m_print = makeButton(this, "UMSDruck", QStringLiteral("Drucken"),
                         WindowHelpers::pixels(120, 4560, 1815, 735));
    m_close = makeButton(this, "KICLose", QStringLiteral("Schlie\u00DFen"),
                         WindowHelpers::pixels(2160, 4560, 1815, 735));
    m_dayClose = makeButton(this, "TagAbschluss", QStringLiteral("Tagesabschluss"),
                            WindowHelpers::pixels(120, 5520, 2895, 735));
    m_backup = makeButton(this, "USBSichern", QStringLiteral("Auf USB-Stick sichern"),
                          WindowHelpers::pixels(3120, 5520, 2895, 735));
    connect(m_print, &QPushButton::clicked, this, &KInfo::UMSDruck_Click);
    connect(m_close, &QPushButton::clicked, this, &KInfo::KICLose_Click);
    connect(m_dayClose, &QPushButton::clicked, this, &KInfo::TagAbschluss_Click);
    connect(m_backup, &QPushButton::clicked, this, &KInfo::USBSichern_Click);
}

// Replaces the stored evaluation as a whole and then refills the labels from it. It can be
// repeated at will, because it sets texts and visibility and creates nothing.
void KInfo::Form_Load()
{
    m_evaluation = SalesEvaluation::of(m_settings.read());
    for (int i = 0; i < kCountLabels; ++i) {
        // Labels count from 0 but articles from 1, so POS_0 shows article 1 and POS_20 shows
        // article 21.
        const SalesEvaluation::Article& article = m_evaluation.article(i + 1);
        m_counts[size_t(i)]->setText(article.count);
        m_names[size_t(i)]->setText(article.name);
    }
    const CashFigures& figures = m_evaluation.figures();
    AnfBest()->setText(figures.openingCash);
    GesBest()->setText(figures.cashBalance);
    UmS()->setText(figures.takings);
    // Fetched from the evaluation as a whole and not from the cash figures. An empty list hides
    // the note, also when an earlier run had shown it.
    const QStringList problems = m_evaluation.problems();
    m_problemNote->setText(CashFigures::problemNote(problems));
    m_problemNote->setVisible(!problems.isEmpty());
}

// Prints the stored evaluation without reading the settings again. A failed attempt leads to a
// question, and the loop goes on until a print succeeds or the operator says no. Only after
// success do the messages about the job and about cut-off text follow.
void KInfo::UMSDruck_Click()
{
    if (!m_printer) {
        m_prompts.warn(this, WindowHelpers::messageTitle(),
                       QStringLiteral("Die Kasse hat keinen Drucker. Die Kassen-Auswertung wurde "
                                      "nicht gedruckt."));
        return;
    }
    const ProgramInfo& program = m_settings.program();
    QStringList offPaper;
    // The clock is asked at each attempt, so a repeated report carries the time of its own attempt
    // and not that of the first.
    PrintJobResult result =
        PrintCashReport(*m_printer, m_evaluation, program, m_clock.now(), &offPaper);
    while (!result.ok) {
        const QString text = QStringLiteral("Die Kassen-Auswertung wurde NICHT gedruckt.\n\n%1\n\n"
                                            "Jetzt noch einmal drucken?")
                                 .arg(result.errorGerman);
        // Saying no ends the command without a further message, since the question has already
        // said that nothing was printed.
        if (!m_prompts.askYesNo(this, WindowHelpers::messageTitle(), text))
            return;
        // Drops what the failed attempt may have listed, so the warning below speaks only of the
        // report that was printed.
        offPaper.clear();
        result = PrintCashReport(*m_printer, m_evaluation, program, m_clock.now(), &offPaper);
    }
    tellAboutPrint(result);
    if (!offPaper.isEmpty())
        m_prompts.warn(this, WindowHelpers::messageTitle(),
                       QStringLiteral("Auf der Kassen-Auswertung ist Folgendes breiter als das "
                                      "Papier und abgeschnitten:\n  %1")
                           .arg(offPaper.join(QStringLiteral("\n  "))));
}

// Gets neither the printer nor the evaluation shown here, just the program details, the clock, the
// prompts and this window as parent. The labels stay as they are afterwards.
void KInfo::FestivalAuswertung_Click()
{
    FestivalReportCommand(m_settings.program(), m_clock, m_prompts, this).run();
}

// Called after a successful result, and only once UMSDruck_Click has ruled out a null printer,
// because m_printer is dereferenced here. A report saved as PDF is announced with its path;
// otherwise the state of the print job decides whether a warning is needed.
void KInfo::tellAboutPrint(const PrintJobResult& result)
{
    if (!result.pdfPath.isEmpty()) {
        m_prompts.inform(this, WindowHelpers::messageTitle(),
                         QStringLiteral("Es ist kein Drucker eingerichtet.\n\nDie "
                                        "Kassen-Auswertung wurde als PDF-Datei gespeichert:\n%1")
                             .arg(QDir::toNativeSeparators(result.pdfPath)));
        // With a PDF there is no job on a printer to ask about, so the state check is skipped.
        return;
    }
    // Asked once, directly after the job was handed over; a job that stops later is not reported
    // by this window.
    const PrintJobState state = m_printer->jobState(result.jobId);
    const bool waiting = state == PrintJobState::Stopped || state == PrintJobState::Held;
    // Stopped and held jobs are tested by name next to hasFailed, as the paper does not come out
    // for them either. In other states the method stays silent.
    if (!waiting && !PrintJobStates::hasFailed(state))
        return;
    m_prompts.warn(this, WindowHelpers::messageTitle(),
                   QStringLiteral("Der Drucker druckt nicht: die Kassen-Auswertung %1.\n\n"
                                  "Bitte Papier und Drucker pr\u00FCfen und sie mit "
                                  "\u201EDrucken\u201C noch einmal drucken, falls sie nicht "
                                  "herauskommt.")
                       .arg(PrintJobStates::germanText(state)));
}

void KInfo::TagAbschluss_Click()
{
    // The command reports by its return value whether the labels are out of date. On false neither
    // the flag nor the figures change. On true the flag is set and stays set for the life of the
    // window, even if a later day close returns false.
    if (DayCloseCommands(m_settings, m_printer, m_clock, m_prompts, this).TagAbschluss_Click()) {
        m_countersReset = true;
        Form_Load();
    }
}

void KInfo::USBSichern_Click()
{
    // No result is looked at and the labels are not refilled, unlike after a day close.
    DayCloseCommands(m_settings, m_printer, m_clock, m_prompts, this).USBSichern_Click();
}

void KInfo::KICLose_Click()
{
    // Closes with the result Rejected even after a day close, so a caller must ask countersReset()
    // and not go by the result of exec().
    reject();
}
