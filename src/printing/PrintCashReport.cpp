/*
 * Prints the cash report from top to bottom: title, time, one row per listed article, three
 * totals, program version and any problems found. Texts and figures come ready from the
 * SalesEvaluation; this code only places them. A running y carries the position from section to
 * section, so the page grows with the number of articles.
 */
#include "printing/PrintCashReport.h"

#include "platform/PagePrinter.h"
#include "platform/Regional.h"
#include "sale/SalesEvaluation.h"

#include <array>

namespace {
const QString kRule(47, u'*');
constexpr double kLineStep = 4;

void printAt(PagePrinter& printer, double x, double y, const QString& text)
{
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.printText(text);
}

// The amount is a pointer to a member of CashFigures, so the table can be constant and is applied
// to the figures at printing time.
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

// Longer amounts start further left, which roughly lines up their right ends: 6 characters start
// at 57, 9 at 51. Lengths without a case get 50, which for 10 characters fits between 51 and 49.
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
                               const ProgramInfo& program, const QDateTime& now)
{
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(15);
    // The printer keeps bold from the previous document; the title is always bold.
    printer.setFontBold(true);
    printAt(printer, 5, 5, CashReport::documentName());

    printer.setFontSize(8);
    printer.setFontBold(false);
    printAt(printer, 5, 13,
            QStringLiteral("Datum / Zeit:   ") + Regional::shortDate(now.date()) +
                QStringLiteral("   ") + Regional::longTime(now.time()));

    printer.setFontSize(10);
    printAt(printer, 4, 17, kRule);
    // With two listed articles the rows stand at 20 and 24, the rule at 28, the totals at 35, 39
    // and 43, and the version at 53.
    double y = 20;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const SalesEvaluation::Article& article = evaluation.article(slot);
        // Skipped before y moves on, so unlisted slots leave no gap.
        if (!SalesEvaluation::isListed(article.count))
            continue;
        const QString amount = evaluation.amountText(slot);
        printAt(printer, 10, y, article.count);
        printAt(printer, 17, y, QStringLiteral(" x ") + article.name + QStringLiteral("   "));
        printAt(printer, CashReport::amountLeft(amount.size()), y, amount);
        y += kLineStep;
    }
    printAt(printer, 4, y, kRule);
    y += 7;

    for (const TotalLine& total : kTotals) {
        const QString& amount = evaluation.figures().*total.amount;
        printAt(printer, 10, y, QString::fromUtf16(total.label));
        printAt(printer, CashReport::amountLeft(amount.size()), y, amount);
        y += total.stepAfter;
    }

    printer.setFontSize(8);
    printAt(printer, 5, y, QStringLiteral("Tovi-Kasse Ver. ") + program.versionText());
    for (const QString& problem : evaluation.problems()) {
        y += kLineStep;
        printAt(printer, 5, y, problem);
    }
    return printer.endDocument(CashReport::documentName());
}
