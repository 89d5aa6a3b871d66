/*
 * Draws the festival report as an A4 PDF in memory. render sets up the writer and passes one Flow
 * through the sections in their printed order: summary, registers, problems, articles, hourly
 * charts, articles per register and daily closes. Flow holds the shared state, namely the painter,
 * the page number and the vertical position in millimetres, and converts to device dots only when
 * drawing. Sections move down the page through Flow's methods, while the chart also paints
 * directly at positions taken from it. finish must come last, because it adds the footer of the
 * final page.
 */
#include "core/printing/FestivalReportPdf.h"

#include "base/os/Regional.h"
#include "core/sale/FestivalEvaluation.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPageWidth = 210;
constexpr double kPageHeight = 297;
constexpr double kMargin = 15;
constexpr double kRight = kPageWidth - kMargin;
// Content ends at 297 - 15 - 6 = 276 mm; the footer's box starts at 278 mm, so the two do not
// touch.
constexpr double kBottom = kPageHeight - kMargin - 6; // room for the page number
constexpr int kMostProblemLines = 300;

// Bars and legend both pick a colour by the register's index modulo the ten entries, so they
// agree; an eleventh register has the colour of the first.
const QColor kBarColors[] = {QColor(31, 119, 180),  QColor(255, 127, 14),  QColor(44, 160, 44),
                             QColor(214, 39, 40),   QColor(148, 103, 189), QColor(140, 86, 75),
                             QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                             QColor(23, 190, 207)};

QString money(std::int64_t amount)
{
    // Rounded to the cent exactly, then shown in the register's money format.
    const QString cents = FestivalEvaluation::amountText(amount);
    return Regional::formatMoney(Regional::toNumberOr0(cents));
}

QString weekdayDate(const QDate& day)
{
    // The day must be valid: QDate counts from 1 for Monday to 7 for Sunday, but gives 0 for an
    // invalid date, which has no entry here.
    static const char16_t* names[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
    return QString::fromUtf16(names[day.dayOfWeek() - 1]) + QStringLiteral(" ") +
           Regional::shortDate(day);
}

// The last voucher number decides: without it the range is unknown, even if a first one exists.
// With only a last number of 120 the text is "bis 120", and derived numbers are marked as such.
QString voucherText(const FestivalEvaluation::Register& reg)
{
    if (!reg.lastVoucher)
        return QStringLiteral("nicht bekannt");
    const QString range =
        reg.firstVoucher
            ? QStringLiteral("%1 \u2013 %2").arg(*reg.firstVoucher).arg(*reg.lastVoucher)
            : QStringLiteral("bis %1").arg(*reg.lastVoucher);
    return reg.vouchersDerived ? range + QStringLiteral(" (abgeleitet)") : range;
}

struct Column
{
    QString heading;
    double width; // mm
    Qt::Alignment align = Qt::AlignLeft;
};

// Lays the report out from top to bottom in millimetres, page after page.
class Flow
{
public:
    // Creating the painter on the writer begins the document, so resolution and page layout must
    // be set before. The writer is only referenced and has to outlive this object.
    explicit Flow(QPdfWriter& writer) : m_writer(writer), m_painter(&writer)
    {
        // Dots per millimetre: at 300 dpi this is 300 / 25.4, about 11.8.
        m_scale = writer.resolution() / 25.4;
    }
    bool isActive() const { return m_painter.isActive(); }
    void finish()
    {
        // newPage gives a footer only to the page it leaves, so the last page gets its own here,
        // before the painter ends.
        footer();
        m_painter.end();
    }

    void setFont(double points, bool bold = false)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        font.setBold(bold);
        m_painter.setFont(font);
    }
    // The font's height is in device dots and is brought back to millimetres, with 15 percent
    // added as line spacing. The result follows the painter's current font.
    double lineHeight() const { return QFontMetricsF(m_painter.font()).height() / m_scale * 1.15; }

    void ensure(double height)
    {
        // A block that ends exactly at kBottom still fits. At y = 270 mm, a block of 6 mm stays on
        // the page and one of 7 mm starts a new one.
        if (m_y + height > kBottom)
            newPage();
    }
    void newPage()
    {
        // The footer has to be drawn before the writer changes pages and before m_page is raised;
        // otherwise it would land on the next page or carry the wrong number.
        footer();
        m_writer.newPage();
        ++m_page;
        m_y = kMargin;
    }
    void skip(double mm) { m_y += mm; }
    double y() const { return m_y; }

    // One line of text; too long text is cut with "…".
    void text(double left, double width, const QString& text, Qt::Alignment align = Qt::AlignLeft)
    {
        // m_y is left alone here, so that tableRow and the chart's legend can place several texts
        // side by side; the caller moves down afterwards.
        const QFontMetricsF metrics(m_painter.font());
        const QString shown = metrics.elidedText(text, Qt::ElideRight, width * m_scale);
        m_painter.drawText(rect(left, m_y, width, lineHeight()), int(align | Qt::AlignVCenter),
                           shown);
    }
    void line(const QString& text, double points = 10, bool bold = false)
    {
        setFont(points, bold);
        ensure(lineHeight());
        this->text(kMargin, kRight - kMargin, text);
        m_y += lineHeight();
    }
    // Text that may run over several lines (problems, notes).
    void paragraph(const QString& text, double points = 9, double indent = 0)
    {
        setFont(points);
        const double width = kRight - kMargin - indent;
        // Measures the wrapped text in a box 1000 mm high, so that the height is limited by the
        // text and not by the page. TextWrapAnywhere lets long folder paths without spaces break
        // as well.
        const QRectF bounds =
            m_painter.boundingRect(rect(kMargin + indent, 0, width, 1000),
                                   int(Qt::TextWordWrap | Qt::TextWrapAnywhere), text);
        const double height = bounds.height() / m_scale;
        ensure(height);
        // The extra millimetre keeps rounding from clipping the last line.
        m_painter.drawText(rect(kMargin + indent, m_y, width, height + 1),
                           int(Qt::TextWordWrap | Qt::TextWrapAnywhere), text);
        m_y += height + 0.5;
    }
    void heading(const QString& text)
    {
        setFont(13, true);
        // Asks for four heading lines although it uses one, so that there is room for the
        // beginning of the section below it.
        ensure(lineHeight() * 4);
        m_y += 3;
        this->text(kMargin, kRight - kMargin, text);
        m_y += lineHeight();
    }

    void tableRow(const QList<Column>& columns, const QStringList& cells, bool bold = false)
    {
        setFont(9, bold);
        ensure(lineHeight());
        double left = kMargin;
        // The text starts 1 mm inside its column and ends 2 mm before the next: a column 18 mm
        // wide at 59 mm holds text from 60 to 75 mm. A row with fewer cells than columns is
        // allowed, since value() gives an empty string for a missing one.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // Right-aligned numbers keep a gap to a text column that follows them.
            text(left + 1, columns[c].width - 3, cells.value(c), columns[c].align);
            left += columns[c].width;
        }
        m_y += lineHeight();
    }
    void tableHeading(const QList<Column>& columns)
    {
        setFont(9, true);
        // Room for three lines keeps the column headings together with the rule and a first row.
        ensure(lineHeight() * 3);
        QStringList cells;
        for (const Column& column : columns)
            cells << column.heading;
        tableRow(columns, cells, true);
        rule();
    }
    void rule()
    {
        m_painter.setPen(QPen(Qt::black, 0.2 * m_scale));
        m_painter.drawLine(point(kMargin, m_y), point(kRight, m_y));
        m_y += 0.8;
    }

    QPainter& painter() { return m_painter; }
    QRectF rect(double left, double top, double width, double height) const
    {
        return QRectF(left * m_scale, top * m_scale, width * m_scale, height * m_scale);
    }
    QPointF point(double x, double y) const { return QPointF(x * m_scale, y * m_scale); }
    double scale() const { return m_scale; }

private:
    void footer()
    {
        // Placed from the page's lower edge and independent of m_y, so it can be drawn at whatever
        // height the content stopped.
        setFont(8);
        m_painter.setPen(Qt::black);
        m_painter.drawText(rect(kMargin, kPageHeight - kMargin - 4, kRight - kMargin, 5),
                           int(Qt::AlignRight | Qt::AlignVCenter),
                           QStringLiteral("Festival-Auswertung \u2013 Seite %1").arg(m_page));
    }

    QPdfWriter& m_writer;
    QPainter m_painter;
    double m_scale = 1;
    double m_y = kMargin;
    int m_page = 1;
};

void summary(Flow& flow, const FestivalEvaluation& evaluation, const QDateTime& made)
{
    flow.line(QStringLiteral("Festival-Auswertung"), 20, true);
    flow.skip(1);
    flow.line(QStringLiteral("Erstellt am %1 um %2")
                  .arg(Regional::shortDate(made.date()), Regional::longTime(made.time())),
              9);
    const auto& days = evaluation.days();
    QStringList dayTexts;
    for (const QDate& day : days)
        dayTexts << weekdayDate(day);
    flow.paragraph(days.isEmpty() ? QStringLiteral("Tage: keine Verk\u00E4ufe gefunden")
                                  : QStringLiteral("Tage (%1): %2")
                                        .arg(days.size())
                                        .arg(dayTexts.join(QStringLiteral(", "))),
                   10);
    flow.line(FestivalEvaluation::totalsText(evaluation), 11, true);
    if (!evaluation.problems().isEmpty())
        flow.line(QStringLiteral("ACHTUNG: %1 Hinweise, siehe \u201ENicht mitgez\u00E4hlt\u201C.")
                      .arg(evaluation.problems().size()),
                  10, true);
}

void registerTable(Flow& flow, const FestivalEvaluation& evaluation)
{
    flow.heading(QStringLiteral("Kassen"));
    // The widths add up to the 180 mm between the margins, as in the other tables. A wider column
    // has to take its millimetres from another one, or the row runs past the rule.
    const QList<Column> columns{{QStringLiteral("Kasse"), 44},
                                {QStringLiteral("Einheiten"), 18, Qt::AlignRight},
                                {QStringLiteral("Umsatz"), 27, Qt::AlignRight},
                                {QStringLiteral("Erster \u2013 letzter Verkauf"), 52},
                                {QStringLiteral("Bons"), 39}};
    flow.tableHeading(columns);
    // An invalid time becomes empty text, so a register without sales shows just the dash.
    const auto when = [](const QDateTime& t) {
        return t.isValid() ? t.toString(QStringLiteral("dd.MM. HH:mm")) : QString();
    };
    for (const auto& reg : evaluation.registers()) {
        flow.tableRow(columns,
                      {reg.name, QString::number(reg.units), money(reg.amount),
                       when(reg.firstSale) + QStringLiteral(" \u2013 ") + when(reg.lastSale),
                       voucherText(reg)});
        flow.paragraph(QDir::toNativeSeparators(reg.folder) + QStringLiteral("; Bons ") +
                           reg.voucherNote,
                       7, 3);
    }
    flow.rule();
    // The totals come from the evaluation itself and are not added up from the rounded amounts in
    // the rows.
    flow.tableRow(
        columns,
        {QStringLiteral("Gesamt"), QString::number(evaluation.units()), money(evaluation.amount())},
        true);
}

void problemList(Flow& flow, const FestivalEvaluation& evaluation)
{
    const auto& problems = evaluation.problems();
    if (problems.isEmpty())
        return;
    flow.heading(QStringLiteral("Nicht mitgez\u00E4hlt und Hinweise (%1)").arg(problems.size()));
    // The heading above gives the full count, but the list stops at the limit: of 1000 problems
    // 300 are printed, and the closing line speaks of 700 more.
    for (qsizetype i = 0; i < problems.size() && i < kMostProblemLines; ++i)
        flow.paragraph(FestivalEvaluation::describe(problems[i]), 8);
    if (problems.size() > kMostProblemLines)
        flow.paragraph(QStringLiteral("\u2026 und %1 weitere; alle stehen in der CSV-Datei.")
                           .arg(problems.size() - kMostProblemLines),
                       8);
}

void articleTable(Flow& flow, const QList<FestivalEvaluation::ArticleSum>& articles)
{
    const QList<Column> columns{{QStringLiteral("Artikel"), 70},
                                {QStringLiteral("Einheiten"), 22, Qt::AlignRight},
                                {QStringLiteral("Betrag"), 30, Qt::AlignRight},
                                {QStringLiteral("verkauft zu"), 58}};
    flow.tableHeading(columns);
    for (const auto& sum : articles)
        flow.tableRow(columns, {sum.name, QString::number(sum.units), money(sum.amount),
                                sum.prices.join(QStringLiteral(" / "))});
}

// The hours from the earliest to the latest sale of all days, at least eight: every day's
// chart has the same hours, so the days compare at a glance.
std::pair<int, int> hourRange(const FestivalEvaluation& evaluation)
{
    // The range starts inverted, so the first hour with units sets both ends; a `last` still at -1
    // means that no hour had a count above zero.
    int first = FestivalEvaluation::kHours;
    int last = -1;
    for (const QDate& day : evaluation.days())
        for (const auto& row : evaluation.hours(day))
            for (int h = 0; h < FestivalEvaluation::kHours; ++h)
                if (row[size_t(h)] > 0) {
                    first = std::min(first, h);
                    last = std::max(last, h);
                }
    if (last < 0)
        return {0, FestivalEvaluation::kHours - 1};
    // Grows by turns at the end and at the start until eight hours are covered: 11 to 13 becomes 9
    // to 16. When one side has reached the edge of the day, the other takes the rest. The loop can
    // only end if kHours is at least eight.
    while (last - first < 7) {
        if (last < FestivalEvaluation::kHours - 1)
            ++last;
        if (last - first < 7 && first > 0)
            --first;
    }
    return {first, last};
}

// Bars of units per hour, stacked by register.
void hourChart(Flow& flow, const FestivalEvaluation& evaluation, const QDate& day)
{
    // One row per register, matched to registers() by index; colours and legend depend on both
    // having the same order.
    const auto rows = evaluation.hours(day);
    std::array<qint64, FestivalEvaluation::kHours> totals{};
    for (const auto& row : rows)
        for (int h = 0; h < FestivalEvaluation::kHours; ++h)
            totals[size_t(h)] += row[size_t(h)];
    const auto [first, last] = hourRange(evaluation);
    // The lower limit of 1 keeps the divisions by `most` defined on a day without units.
    const qint64 most = std::max<qint64>(1, *std::max_element(totals.cbegin(), totals.cend()));
    qint64 total = 0;
    for (qint64 n : totals)
        total += n;

    constexpr double kChartHeight = 55;
    // Title, bars, hour labels and the start of the legend are reserved in one go, because the
    // bars are painted at fixed positions that cannot follow a page break.
    flow.ensure(kChartHeight + 22);
    flow.line(QStringLiteral("%1: %2 Einheiten").arg(weekdayDate(day)).arg(total), 10, true);
    QPainter& p = flow.painter();
    // The 4 mm above the chart hold the number over the tallest bar.
    const double top = flow.y() + 4;
    const double axisLeft = kMargin + 10;
    const double width = kRight - axisLeft;
    const double bottom = top + kChartHeight;
    const int hours = last - first + 1;
    const double slot = width / hours;
    // A gridline step of 1, 2 or 5 times a power of ten, about four lines high.
    const double rough = double(most) / 4;
    // With most = 130, rough is 32.5 and power 10; 10 and 20 are too small, so the step is 50,
    // with lines at 0, 50 and 100. The factor 10 catches the rest: a rough step of 70 gives 100.
    // Taking at least 1 before the logarithm keeps the power from falling below 1, so the labels
    // of small charts stay whole numbers.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(1.0, rough))));
    double step = power;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= rough) {
            step = std::max(1.0, f * power);
            break;
        }
    flow.setFont(7);
    // The small tolerance keeps a line that falls exactly on `most` from being lost to
    // floating-point rounding.
    for (double v = 0; v <= most + 1e-9; v += step) {
        const double y = bottom - kChartHeight * v / double(most);
        p.setPen(QPen(QColor(200, 200, 200), 0.15 * flow.scale()));
        p.drawLine(flow.point(axisLeft, y), flow.point(kRight, y));
        p.setPen(Qt::black);
        p.drawText(flow.rect(kMargin, y - 2, 9, 4), int(Qt::AlignRight | Qt::AlignVCenter),
                   QString::number(qint64(v)));
    }
    for (int h = first; h <= last; ++h) {
        // The bar takes the middle 70 percent of its slot. With eight hours a slot is 170 / 8 =
        // 21.25 mm wide and the bar about 14.9 mm.
        const double left = axisLeft + slot * (h - first) + slot * 0.15;
        // y grows downwards, so each register's part is subtracted from the top of the stack so
        // far.
        double stackTop = bottom;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const qint64 n = rows[r][size_t(h)];
            if (n == 0)
                continue;
            const double height = kChartHeight * double(n) / double(most);
            stackTop -= height;
            p.fillRect(flow.rect(left, stackTop, slot * 0.7, height),
                       kBarColors[r % std::size(kBarColors)]);
        }
        p.setPen(Qt::black);
        // stackTop is now the upper edge of the whole stack, and the hour's total goes right above
        // it. The box is 2 mm wider on both sides for numbers broader than the bar.
        if (totals[size_t(h)] > 0)
            p.drawText(flow.rect(left - 2, stackTop - 4, slot * 0.7 + 4, 4),
                       int(Qt::AlignHCenter | Qt::AlignBottom), QString::number(totals[size_t(h)]));
        p.drawText(flow.rect(axisLeft + slot * (h - first), bottom + 0.5, slot, 4),
                   int(Qt::AlignHCenter | Qt::AlignTop), QStringLiteral("%1").arg(h));
    }
    p.setPen(QPen(Qt::black, 0.25 * flow.scale()));
    p.drawLine(flow.point(axisLeft, bottom), flow.point(kRight, bottom));
    // The direct painting did not move the flow. This step passes the 4 mm above the chart, the
    // chart itself and 5 mm for the hour labels.
    flow.skip(kChartHeight + 9);
    flow.setFont(7);
    double x = axisLeft;
    const auto& registers = evaluation.registers();
    for (qsizetype r = 0; r < registers.size() && rows.size() > r; ++r) {
        // The 6 mm cover the 3 mm colour square, the gap behind it and a little slack. Names that
        // would need more than 45 mm in total are cut by text().
        const double labelWidth = std::min(
            45.0, 6 + QFontMetricsF(p.font()).horizontalAdvance(registers[r].name) / flow.scale());
        // A label that would cross the right margin starts a new legend row 4 mm further down.
        if (x + labelWidth > kRight) {
            flow.skip(4);
            x = axisLeft;
        }
        p.fillRect(flow.rect(x, flow.y() + 0.8, 3, 3), kBarColors[r % std::size(kBarColors)]);
        p.setPen(Qt::black);
        flow.text(x + 4, labelWidth - 4, registers[r].name);
        x += labelWidth + 3;
    }
    flow.skip(8);
}

void closeTable(Flow& flow, const FestivalEvaluation& evaluation)
{
    bool any = false;
    // The section is left out, heading included, unless at least one register has a daily close.
    for (const auto& reg : evaluation.registers())
        any = any || !reg.closes.isEmpty();
    if (!any)
        return;
    flow.heading(QStringLiteral("Tagesabschl\u00FCsse"));
    const QList<Column> columns{{QStringLiteral("Kasse"), 44},
                                {QStringLiteral("Nr."), 12, Qt::AlignRight},
                                {QStringLiteral("Von"), 38},
                                {QStringLiteral("Bis"), 38},
                                {QStringLiteral("Bons"), 48}};
    flow.tableHeading(columns);
    // A voucher range needs both of its ends; a close that lacks either one is shown as "keine".
    for (const auto& reg : evaluation.registers())
        for (const auto& close : reg.closes)
            flow.tableRow(columns,
                          {reg.name, QString::number(close.number), close.from, close.to,
                           close.firstVoucher && close.lastVoucher ? QStringLiteral("%1 \u2013 %2")
                                                                         .arg(*close.firstVoucher)
                                                                         .arg(*close.lastVoucher)
                                                                   : QStringLiteral("keine")});
}

} // namespace

namespace FestivalReportPdf {

QByteArray render(const FestivalEvaluation& evaluation, const QDateTime& made)
{
    // The buffer stands outside the inner scope because the writer points to it: the writer is
    // destroyed first, and only then are the bytes read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Festival-Auswertung"));
        writer.setCreator(QStringLiteral("TOVI-Kasse"));
        // With zero margins the painter's origin is the corner of the sheet, which Flow's
        // coordinates rely on; it applies kMargin itself.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        Flow flow(writer);
        // If the painter could not begin, the result is empty, and FestivalReportFiles::write
        // reports that as a failed PDF.
        if (!flow.isActive())
            return {};
        summary(flow, evaluation, made);
        registerTable(flow, evaluation);
        problemList(flow, evaluation);
        flow.heading(QStringLiteral("Artikel aller Kassen"));
        articleTable(flow, evaluation.articles());
        if (!evaluation.days().isEmpty())
            flow.heading(QStringLiteral("Einheiten je Stunde"));
        for (const QDate& day : evaluation.days())
            hourChart(flow, evaluation, day);
        for (const auto& reg : evaluation.registers()) {
            flow.heading(QStringLiteral("Artikel der Kasse \u201E%1\u201C").arg(reg.name));
            articleTable(flow, reg.articles);
        }
        closeTable(flow, evaluation);
        flow.finish();
    }
    return buffer.data();
}

} // namespace FestivalReportPdf
