#include "core/printing/PrintCashReport.h"

#include "base/os/Regional.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PaperEdges.h"
#include "core/sale/SalesEvaluation.h"

#include <algorithm>
#include <array>

namespace {
constexpr double kLineStep = 4;
// Room kept between a text and the amount right of it.
constexpr double kGap = 1;

using PaperEdges::printAt;

// Prints the amount of a line whose text on the left ends at `leftEnd`, at the place the
// length table gives, or flush with the right edge where the paper is narrower than the
// table assumes. When the text would run into it, the amount goes one line down. Returns
// the y the amount was printed at.
double printAmount(PagePrinter& printer, double y, double leftEnd, const QString& amount,
                   QStringList* offPaper, const QString& element)
{
    const double width = printer.textWidth(amount);
    const double x =
        std::min(CashReport::amountLeft(amount.size()), printer.printableWidth() - width);
    if (leftEnd + kGap > x)
        y += kLineStep;
    printAt(printer, x, y, amount, offPaper, element);
    return y;
}

// Where a text printed at x ends, not counting the spaces that pad it on the right.
double rightEnd(const PagePrinter& printer, double x, QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return x + printer.textWidth(text);
}

struct TotalLine
{
    const char16_t* label;
    QString CashFigures::*amount;
    double stepAfter;
};
constexpr std::array<TotalLine, 3> kTotals{{
    {u"Aktueller Umsatz :", &CashFigures::takings, 4},
    {u"Anfangsbestand   :", &CashFigures::openingCash, 4},
    {u"Akt. Kassenstand :", &CashFigures::cashBalance, 10},
}};
} // namespace

double CashReport::amountLeft(qsizetype textLength)
{
    switch (textLength) {
    case 6:
        return 57;
    case 7:
        return 55;
    case 8:
        return 53;
    case 9:
        return 51;
    case 11:
        return 49;
    default:
        return 50;
    }
}

QString CashReport::documentName()
{
    return QStringLiteral("Kassen-Auswertung");
}

PrintJobResult PrintCashReport(PagePrinter& printer, const SalesEvaluation& evaluation,
                               const ProgramInfo& program, const QDateTime& now,
                               QStringList* offPaper)
{
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(15);
    // The printer keeps bold from the previous document; the title is always bold.
    printer.setFontBold(true);
    PaperEdges::shrinkToFit(printer, 5, CashReport::documentName());
    printAt(printer, 5, 5, CashReport::documentName(), offPaper, QStringLiteral("Titel"));

    printer.setFontSize(8);
    printer.setFontBold(false);
    const QString dateLine = QStringLiteral("Datum / Zeit:   ") + Regional::shortDate(now.date()) +
                             QStringLiteral("   ") + Regional::longTime(now.time());
    PaperEdges::shrinkToFit(printer, 5, dateLine);
    printAt(printer, 5, 13, dateLine, offPaper, QStringLiteral("Datum und Uhrzeit"));

    printer.setFontSize(10);
    const QString rule = PaperEdges::rule(printer, 4);
    printAt(printer, 4, 17, rule);
    double y = 20;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const SalesEvaluation::Article& article = evaluation.article(slot);
        if (!SalesEvaluation::isListed(article.count))
            continue;
        const QString amount = evaluation.amountText(slot);
        const QString slotText = QString::number(slot);
        const QString nameText = QStringLiteral(" x ") + article.name + QStringLiteral("   ");
        printAt(printer, 10, y, article.count, offPaper,
                QStringLiteral("Menge von Taste %1").arg(slotText));
        printAt(printer, 17, y, nameText, offPaper,
                QStringLiteral("Artikelname von Taste %1 %2")
                    .arg(slotText, PaperEdges::quoted(article.name)));
        y = printAmount(printer, y, rightEnd(printer, 17, nameText), amount, offPaper,
                        QStringLiteral("Betrag von Taste %1").arg(slotText));
        y += kLineStep;
    }
    printAt(printer, 4, y, rule);
    y += 7;

    for (const TotalLine& total : kTotals) {
        const QString& amount = evaluation.figures().*total.amount;
        const QString label = QString::fromUtf16(total.label);
        const QString named = label.section(u':', 0, 0).trimmed();
        printAt(printer, 10, y, label, offPaper, named);
        y = printAmount(printer, y, rightEnd(printer, 10, label), amount, offPaper,
                        QStringLiteral("Betrag %1").arg(PaperEdges::quoted(named)));
        y += total.stepAfter;
    }

    printer.setFontSize(8);
    printAt(printer, 5, y, QStringLiteral("Tovi-Kasse Ver. ") + program.versionText(), offPaper,
            QStringLiteral("Versionszeile"));
    for (const QString& problem : evaluation.problems()) {
        y += kLineStep;
        printAt(printer, 5, y, problem, offPaper,
                QStringLiteral("Hinweis %1").arg(PaperEdges::quoted(problem)));
    }
    return printer.endDocument(CashReport::documentName());
}
