#include "core/printing/PrintVouchers.h"

#include "base/os/Regional.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PaperEdges.h"
#include "core/printing/ReceiptPicture.h"
#include "core/settings/FirstRunSettings.h"

#include <cmath>

namespace {
const QString kFontName = QStringLiteral("Arial");
constexpr double kSmallestReducedSize = 4.0;

struct Reduction
{
    qsizetype longestName; // applies to names up to this length
    double points;
};
constexpr Reduction kReductions[] = {{15, 0}, {18, 5}, {20, 8}};
constexpr double kLongNameReduction = 10;

using Placed = VoucherElement::Placed;

void printAt(PagePrinter& printer, const Placed& at, const QString& text)
{
    printer.setFontSize(at.fontSize);
    printer.setCurrentX(at.x);
    printer.setCurrentY(at.y);
    printer.printText(text);
}
} // namespace

VoucherLayout Voucher::firstRunLayout()
{
    // Every voucher falls back on it; building it from the whole first-run table for each
    // one took a few milliseconds.
    static const VoucherLayout layout = FirstRunVoucherLayout();
    return layout;
}

double Voucher::nameFontSize(double configuredSize, qsizetype nameLength)
{
    double reduction = kLongNameReduction;
    for (const Reduction& r : kReductions) {
        if (nameLength <= r.longestName) {
            reduction = r.points;
            break;
        }
    }
    const double size = configuredSize - reduction;
    return size > 0 ? size : std::min(configuredSize, kSmallestReducedSize);
}

double Voucher::centredX(double printableWidth, double textWidth)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double wholeMm = std::nearbyint(printableWidth - textWidth);
    return std::trunc(wholeMm / 2);
}

QString Voucher::documentName(qint64 voucherNumber)
{
    return QStringLiteral("Bon ") + QString::number(voucherNumber);
}

namespace {
QString described(const QString& element, const QStringList& keys, const VoucherElement& stored)
{
    const QStringList values{stored.fontSize.text(), stored.x.text(), stored.y.text()};
    QStringList settings;
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].isEmpty())
            settings << keys[i] + QStringLiteral(" = ") + values[i];
    return element + QStringLiteral(" (") + settings.join(QStringLiteral(", ")) + u')';
}
} // namespace

PrintJobResult PrintVouchers(PagePrinter& printer, const VoucherLayout& layout,
                             const QString& articleName, const QString& priceText,
                             qint64 voucherNumber, const QDate& date, const QImage& picture,
                             QStringList* offPaper)
{
    const VoucherLayout firstRun = Voucher::firstRunLayout();
    printer.setFontName(kFontName);
    // A receipt leaves bold on; vouchers always come out regular.
    printer.setFontBold(false);
    ReceiptPicture::draw(printer, picture, layout.rollWidth);

    // The lines of free text; a layout read from the same schema has the same lines.
    for (size_t i = 0; i < layout.textLines.size() && i < firstRun.textLines.size(); ++i)
        printAt(printer, layout.textLines[i].format.placed(firstRun.textLines[i].format),
                layout.textLines[i].text);

    const Placed name = layout.name.placed(firstRun.name);
    printer.setFontSize(Voucher::nameFontSize(name.fontSize, articleName.size()));
    const double nameWidth = printer.textWidth(articleName);
    printer.setCurrentX(Voucher::centredX(printer.printableWidth(), nameWidth));
    printer.setCurrentY(name.y);
    printer.printText(articleName);
    // Centred, the name runs off both sides only when it is wider than the paper.
    if (offPaper && PaperEdges::isOffPaper(printer, printer.currentX(), name.y, articleName))
        *offPaper << described(QStringLiteral("Artikelname ") + PaperEdges::quoted(articleName),
                               {layout.name.keys.fontSize, QString(), layout.name.keys.y},
                               layout.name);

    // Price, number and date, each where its settings say; named when off the paper.
    struct Element
    {
        QString text;
        const VoucherElement& stored;
        const VoucherElement& firstRun;
        QString name;
        QStringList keys;
    };
    const Element elements[] = {
        {priceText + QStringLiteral(" €"),
         layout.price,
         firstRun.price,
         QStringLiteral("Preis"),
         {layout.price.keys.fontSize, layout.price.keys.x, layout.price.keys.y}},
        {QStringLiteral("Bon: ") + QString::number(voucherNumber),
         layout.id,
         firstRun.id,
         QStringLiteral("Bonnummer"),
         {layout.id.keys.fontSize, layout.id.keys.x, layout.id.keys.y}},
        {Regional::shortDate(date),
         layout.date,
         firstRun.date,
         QStringLiteral("Datum"),
         {layout.date.keys.fontSize, layout.date.keys.x, layout.date.keys.y}},
    };
    for (const Element& e : elements) {
        const Placed at = e.stored.placed(e.firstRun);
        printAt(printer, at, e.text);
        if (offPaper && PaperEdges::isOffPaper(printer, at.x, at.y, e.text))
            *offPaper << described(e.name, e.keys, e.stored);
    }
    return printer.endDocument(Voucher::documentName(voucherNumber));
}
