/*
 * Prints a receipt with picture, heading, date, one line per article sold, total and thanks.
 * PrintReceipt() walks the slots, lets Receipt::quantity() decide which of them count and adds up
 * what Receipt::lineAmount() returns. Positions come from textWidth() in the font set at that
 * moment, which ties the order of the font calls to the layout.
 */
#include "core/printing/PrintReceipt.h"

#include "base/os/Regional.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PaperEdges.h"
#include "core/printing/ReceiptPicture.h"

#include <cmath>

namespace {
const QString kFontName = QStringLiteral("Arial");
constexpr double kLineStep = 5;

using PaperEdges::printAt;
} // namespace

double Receipt::quantity(const QString& quantityText)
{
    // Text that is no finite number counts as 0, which makes PrintReceipt() skip the slot.
    const std::optional<double> q = Regional::toNumber(quantityText.trimmed());
    return q && std::isfinite(*q) ? *q : 0;
}

Regional::Currency Receipt::lineAmount(const Article& article, const QString& quantityText)
{
    const auto& price = article.price.value();
    const double q = quantity(quantityText);
    // An article without a price still gets its line on the receipt, with a zero amount.
    if (!price)
        return {};
    std::int64_t units = 0;
    // Whole quantities are multiplied in integer units, so nothing is lost to rounding. The bound
    // of 1e15 keeps the cast to int64 defined and exact. A product that overflows goes on to the
    // calculation in double, and the amount is zero if fromDouble() gives no value.
    if (q == std::floor(q) && std::fabs(q) < 1e15 &&
        !__builtin_mul_overflow(price->units(), std::int64_t(q), &units))
        return Regional::Currency::fromUnits(units);
    // Only a hand-typed quantity is not whole; the register never books one.
    return Regional::Currency::fromDouble(price->toDouble() * q).value_or(Regional::Currency());
}

PrintJobResult PrintReceipt(PagePrinter& printer,
                            const std::array<QString, ArticleTable::kSlots>& quantities,
                            const ArticleTable& articles, const QImage& picture,
                            const StoredNumber& rollWidthSetting, const QDateTime& now,
                            QStringList* offPaper)
{
    printer.setFontName(kFontName);
    ReceiptPicture::draw(printer, picture, rollWidthSetting);
    const double width = printer.printableWidth();

    printer.setFontSize(13);
    printer.setFontBold(false);
    const QString heading = QStringLiteral("Quittung");
    // Measured before bold goes on, so the regular width sets the place: 72 mm of paper and 20 mm
    // of text give 26.
    const double headingX = (width - printer.textWidth(heading)) / 2;
    printer.setFontBold(true);
    printAt(printer, headingX, 17, heading);

    printer.setFontSize(8);
    printer.setFontBold(false);
    const QString dateLine = QStringLiteral("Datum / Zeit:   ") + Regional::shortDate(now.date()) +
                             QStringLiteral("   ") + Regional::longTime(now.time());
    PaperEdges::shrinkToFit(printer, 4, dateLine);
    printAt(printer, 4, 24, dateLine, offPaper, QStringLiteral("Datum und Uhrzeit"));

    printer.setFontSize(10);
    const QString rule = PaperEdges::rule(printer, 4);
    printAt(printer, 4, 27, rule);

    double y = 30;
    Regional::Currency total;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        // Slots count from 1, the array from 0.
        const QString& quantityText = quantities[size_t(slot - 1)];
        if (Receipt::quantity(quantityText) <= 0)
            continue;
        const Article& article = articles[slot];
        printer.setFontSize(10);
        const QString slotText = QString::number(slot);
        // The quantity appears as it was entered, not as the number read from it.
        printAt(printer, 5, y, quantityText, offPaper,
                QStringLiteral("Menge von Taste %1").arg(slotText));
        printAt(printer, 10, y, QStringLiteral("x ") + article.name, offPaper,
                QStringLiteral("Artikelname von Taste %1 %2")
                    .arg(slotText, PaperEdges::quoted(article.name)));
        const Regional::Currency amount = Receipt::lineAmount(article, quantityText);
        const QString amountText = Regional::formatMoney(amount.toDouble());
        // Flush right, 5 mm from the edge: an amount 12 mm wide on 72 mm starts at 55.
        printAt(printer, width - printer.textWidth(amountText) - 5, y, amountText, offPaper,
                QStringLiteral("Betrag von Taste %1").arg(slotText));
        // If plus() gives no value, the total stays as it was.
        total = total.plus(amount).value_or(total);
        y += kLineStep;
    }
    printAt(printer, 4, y, rule);

    printer.setFontSize(11);
    const QString totalText =
        QStringLiteral("Total:         ") + Regional::formatMoney(total.toDouble());
    // Measured in regular weight too, so the wider bold text may reach a little into the 6 mm
    // margin.
    const double totalX = width - printer.textWidth(totalText) - 6;
    printer.setFontBold(true);
    printAt(printer, totalX, y + 2, totalText, offPaper, QStringLiteral("Summe"));
    printAt(printer, 4, y + 7, QStringLiteral("Vielen Dank"));
    return printer.endDocument(QStringLiteral("Quittung"));
}
