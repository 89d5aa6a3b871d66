/*
 * Lays out a day close from top to bottom, with y as the running position that printSentences()
 * and printAmount() take and return, further down when text wrapped or an amount had to move. Head
 * data and notes go through printSentences(), article amounts and money totals through
 * printAmount(). The printer's current font is shared state: widths are measured with it, so size
 * and bold must be set before a helper is called. endDocument() comes last, and its result is what
 * the caller gets.
 */
#include "core/printing/PrintDayClose.h"

#include "core/printers/PagePrinter.h"
#include "core/printing/PaperEdges.h"
#include "core/printing/PrintCashReport.h"
#include "core/sale/DayCloseReport.h"

#include <algorithm>

namespace {
using PaperEdges::printAt;
// Text of 10 pt is about 3.5 mm high and text of 8 pt about 2.8 mm, so these two steps keep the
// lines apart.
constexpr double kLineStep = 4;
constexpr double kSmallStep = 3.5;
constexpr double kLeft = 5;

// Breaks a sentence into lines that fit between x and the paper's right edge.
QStringList wrapped(const PagePrinter& printer, double x, const QString& text)
{
    // A word wider than the room still gets a line of its own and is left for printAt() to report.
    // Runs of blanks shrink to one, and an empty sentence gives no line at all.
    const double room = printer.printableWidth() - x;
    QStringList lines;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && printer.textWidth(lines.last() + u' ' + word) <= room)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines;
}

// Prints the amount right of a text ending at `leftEnd`, flush with the paper's right
// edge, one line down when they would touch. Returns the y it went to.
double printAmount(PagePrinter& printer, double y, double leftEnd, const QString& amount,
                   QStringList* offPaper, const QString& element)
{
    const double width = printer.textWidth(amount);
    // With 48 mm of printable width, an amount 12 mm wide starts at 36 at the latest, whatever the
    // table says.
    const double x =
        std::min(CashReport::amountLeft(amount.size()), printer.printableWidth() - width);
    // At least 1 mm must stay free between text and amount. The caller has to go on from the
    // returned y, otherwise its next line would print over an amount that moved down.
    if (leftEnd + 1 > x)
        y += kLineStep;
    printAt(printer, x, y, amount, offPaper, element);
    return y;
}

double printSentences(PagePrinter& printer, double y, const QStringList& sentences,
                      QStringList* offPaper)
{
    for (const QString& sentence : sentences)
        for (const QString& line : wrapped(printer, kLeft, sentence)) {
            // Each wrapped line that is cut adds its own entry, named after the start of the whole
            // sentence.
            printAt(printer, kLeft, y, line, offPaper, PaperEdges::quoted(sentence.left(30)));
            y += kSmallStep;
        }
    return y;
}
} // namespace

QString DayCloseLayout::documentName(int number)
{
    return QStringLiteral("Tagesabschluss %1").arg(number);
}

PrintJobResult PrintDayClose(PagePrinter& printer, const DayCloseReport& report,
                             const ProgramInfo& program, QStringList* offPaper)
{
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(15);
    printer.setFontBold(true);
    const QString title = QStringLiteral("Tagesabschluss Nr. %1").arg(report.number);
    PaperEdges::shrinkToFit(printer, kLeft, title);
    printAt(printer, kLeft, 5, title, offPaper, QStringLiteral("Titel"));

    printer.setFontSize(8);
    printer.setFontBold(false);
    // lastVoucher is read without a check of its own, so it must be set whenever firstVoucher is.
    const QString vouchers =
        report.firstVoucher
            ? QStringLiteral("%1 bis %2").arg(*report.firstVoucher).arg(*report.lastVoucher)
            : QStringLiteral("keine");
    const QStringList head{
        QStringLiteral("Kasse: ") + report.registerName,
        QStringLiteral("Von:   ") + DayCloseReport::timeText(report.from),
        QStringLiteral("Bis:   ") + DayCloseReport::timeText(report.to),
        QStringLiteral("Bons:  ") + vouchers,
    };
    // Four unwrapped lines of 3.5 mm put the rule at 13 + 14 = 27; a register name that wraps
    // pushes everything below it down.
    double y = printSentences(printer, 13, head, offPaper);

    printer.setFontSize(10);
    const QString rule = PaperEdges::rule(printer, 4);
    printAt(printer, 4, y, rule);
    y += 3;
    for (const DayCloseReport::Line& line : report.lines) {
        const QString count = QString::number(line.units);
        // A line without unitPrice shows its price text as it stands.
        const QString price =
            line.unitPrice ? DayCloseReport::plainAmount(line.unitPrice) : line.price;
        const QString name = QStringLiteral(" x ") + line.name + QStringLiteral(" \u00E0 ") + price;
        printAt(printer, kLeft, y, count, offPaper, QStringLiteral("Menge"));
        // Names start behind a column four digits wide, so they line up whether one unit was sold
        // or a thousand.
        const double nameX = kLeft + printer.textWidth(QStringLiteral("0000"));
        printAt(printer, nameX, y, name, offPaper,
                QStringLiteral("Artikelname %1").arg(PaperEdges::quoted(line.name)));
        y = printAmount(printer, y, nameX + printer.textWidth(name),
                        DayCloseReport::money(line.amount), offPaper,
                        QStringLiteral("Betrag von %1").arg(PaperEdges::quoted(line.name)));
        y += kLineStep;
    }
    printAt(printer, 4, y, rule);
    y += 7;

    // A missing number of sales prints as "?", so that it cannot be taken for 0.
    const auto optionalCount = [](const std::optional<qint64>& n) {
        return n ? QString::number(*n) : QStringLiteral("?");
    };
    const std::pair<QString, QString> totals[] = {
        {QStringLiteral("Verk\u00E4ufe:"), optionalCount(report.sales)},
        {QStringLiteral("Einheiten:"), QString::number(report.units)},
        {QStringLiteral("Umsatz lt. Protokoll:"), DayCloseReport::money(report.protocolTakings)},
        {QStringLiteral("Aktueller Umsatz:"), DayCloseReport::money(report.takings)},
        {QStringLiteral("Anfangsbestand:"), DayCloseReport::money(report.openingCash)},
        {QStringLiteral("Akt. Kassenstand:"), DayCloseReport::money(report.cashBalance)},
    };
    // Counts end where the amounts of the article lines end.
    const QString typical = DayCloseReport::money(Regional::Currency());
    // The zero amount serves as a sample of usual length: its right end, capped at the paper's
    // edge, is where the counts are aligned.
    const double countsEnd =
        std::min(CashReport::amountLeft(typical.size()) + printer.textWidth(typical),
                 printer.printableWidth());
    for (const auto& [label, value] : totals) {
        printAt(printer, kLeft, y, label, offPaper, label);
        // The table holds only texts, so the euro sign tells an amount from a count. money() must
        // keep writing it, or amounts would be placed like counts.
        const bool isCount = !value.contains(u'\u20AC');
        if (isCount)
            printAt(printer, countsEnd - printer.textWidth(value), y, value, offPaper, label);
        else
            y = printAmount(printer, y, kLeft + printer.textWidth(label), value, offPaper, label);
        y += kLineStep;
    }
    y += 2;
    printer.setFontSize(8);
    if (!report.differences.isEmpty() || !report.problems.isEmpty()) {
        // Bold has to be on before printSentences() runs, because the line breaks are measured in
        // the current font.
        printer.setFontBold(true);
        y = printSentences(printer, y, report.differences, offPaper);
        printer.setFontBold(false);
        // The CSV keeps every problem; paper gets the first few and how many more.
        constexpr qsizetype kPrintedProblems = 12;
        // 15 problems give the first 12 and a line saying 3 more. The limit counts problems, not
        // printed lines, since a long one wraps.
        QStringList problems = report.problems.mid(0, kPrintedProblems);
        if (report.problems.size() > kPrintedProblems)
            problems << QStringLiteral("\u2026 und %1 weitere (siehe CSV-Datei)")
                            .arg(report.problems.size() - kPrintedProblems);
        y = printSentences(printer, y, problems, offPaper);
        y += 2;
    }
    printAt(printer, kLeft, y, QStringLiteral("Tovi-Kasse Ver. ") + program.versionText(), offPaper,
            QStringLiteral("Versionszeile"));
    return printer.endDocument(DayCloseLayout::documentName(report.number));
}
