/*
 * Prints an order as one document: picture, optional repeat mark, the given lines and an end line.
 * The lines arrive finished and are neither wrapped nor measured here. The document name is built
 * separately from the order's name.
 */
#include "printing/PrintOrder.h"

#include "platform/PagePrinter.h"
#include "printing/ReceiptPicture.h"

namespace PrintOrder {

namespace {
constexpr int kLongestTitleName = 60;

void printAt(PagePrinter& printer, double y, const QString& text)
{
    printer.setCurrentX(kLeft);
    printer.setCurrentY(y);
    printer.printText(text);
}
} // namespace

QString documentName(const QString& orderName, bool repeat)
{
    QString name;
    // Keeps printable characters below U+0100 and turns the others into underscores: "Tisch 4 €"
    // becomes "Tisch 4 _".
    for (const QChar c : orderName.left(kLongestTitleName))
        name += c.isPrint() && c.unicode() < 0x100 ? c : u'_';
    return QStringLiteral("Bestellung ") + name +
           (repeat ? QStringLiteral(" (Wiederholung)") : QString());
}

PrintJobResult print(PagePrinter& printer, const QStringList& lines, const QImage& picture,
                     const QString& rollWidthSetting, const QString& orderName, bool repeat)
{
    printer.setFontName(QStringLiteral("Arial"));
    ReceiptPicture::draw(printer, picture, rollWidthSetting);
    printer.setFontSize(kFontPoints);
    if (repeat) {
        printer.setFontBold(true);
        printAt(printer, kFirstTop, kRepeatMark);
    }
    printer.setFontBold(false);
    // y moves before each line, so the first stands one step below the repeat mark's place, with
    // or without the mark.
    double y = kFirstTop;
    for (const QString& line : lines) {
        y += kLineStep;
        printAt(printer, y, line);
    }
    printAt(printer, y + kEndGap, kEndLine);
    return printer.endDocument(documentName(orderName, repeat));
}

} // namespace PrintOrder
