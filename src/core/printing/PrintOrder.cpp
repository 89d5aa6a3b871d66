/*
 * Prints an order from top to bottom under the receipt picture, each line as given, neither
 * wrapped nor shrunk; one that is too wide is reported through offPaper. The repeat flag changes
 * both the paper and the job title.
 */
#include "core/printing/PrintOrder.h"

#include "core/printers/PagePrinter.h"
#include "core/printing/PaperEdges.h"
#include "core/printing/ReceiptPicture.h"

namespace PrintOrder {

namespace {
constexpr int kLongestTitleName = 60;
} // namespace

QString documentName(const QString& orderName, bool repeat)
{
    QString name;
    // A euro sign (U+20AC) becomes "_" while "ü" stays; a character stored as a surrogate pair
    // gives two underscores.
    for (const QChar c : orderName.left(kLongestTitleName))
        name += c.isPrint() && c.unicode() < 0x100 ? c : u'_';
    return QStringLiteral("Bestellung ") + name +
           (repeat ? QStringLiteral(" (Wiederholung)") : QString());
}

PrintJobResult print(PagePrinter& printer, const QStringList& lines, const QImage& picture,
                     const StoredNumber& rollWidthSetting, const QString& orderName, bool repeat,
                     QStringList* offPaper)
{
    printer.setFontName(QStringLiteral("Arial"));
    ReceiptPicture::draw(printer, picture, rollWidthSetting);
    printer.setFontSize(kFontPoints);
    if (repeat) {
        printer.setFontBold(true);
        PaperEdges::printAt(printer, kLeft, kFirstTop, kRepeatMark);
    }
    printer.setFontBold(false);
    double y = kFirstTop;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Stepping first leaves 17 mm to the repeat mark; the first line stands at 22.
        y += kLineStep;
        PaperEdges::printAt(
            printer, kLeft, y, lines[k], offPaper,
            QStringLiteral("Zeile %1 %2").arg(k + 1).arg(PaperEdges::quoted(lines[k])));
    }
    // After three lines y is 32 and this goes to 40; without lines it goes to 25.
    PaperEdges::printAt(printer, kLeft, y + kEndGap, kEndLine, offPaper,
                        PaperEdges::quoted(kEndLine));
    return printer.endDocument(documentName(orderName, repeat));
}

} // namespace PrintOrder
