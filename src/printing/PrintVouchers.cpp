/*
 * Prints one voucher per call, as a document of its own, from a layout whose sizes and positions
 * are still texts as stored in the settings. place() turns each element's texts into numbers, with
 * the first-run layout filling in for unusable ones, and printAt() puts the text there. The
 * article name takes another path: its size shrinks with its length and its x comes from centring.
 * Name, price and number can also be checked against the paper's edges, which reports the settings
 * concerned but does not stop the printing.
 */
#include "printing/PrintVouchers.h"

#include "platform/PagePrinter.h"
#include "platform/PdfPageRenderer.h"
#include "platform/Regional.h"
#include "printing/ReceiptPicture.h"
#include "settings/FirstRunSettings.h"

#include <cmath>

namespace {
const QString kFontName = QStringLiteral("Arial");
constexpr double kSmallestReducedSize = 4.0;

struct Reduction
{
    qsizetype longestName; // applies to names up to this length
    double points;
};
// Must stay in ascending order of length, because the first entry that fits is taken.
constexpr Reduction kReductions[] = {{15, 0}, {18, 5}, {20, 8}};
constexpr double kLongNameReduction = 10;

// Empty, unreadable and infinite values fall back to the first-run text. Zero and negative numbers
// are kept, since they can be positions.
double numberOr(const QString& text, const QString& firstRun)
{
    const std::optional<double> v = Regional::toNumber(text.trimmed());
    if (v && std::isfinite(*v))
        return *v;
    return Regional::toNumberOr0(firstRun);
}

// A font size must also be above zero: "0" parses as a number but still gives the first-run size.
double fontSizeOr(const QString& text, const QString& firstRun)
{
    const double size = numberOr(text, firstRun);
    return size > 0 ? size : Regional::toNumberOr0(firstRun);
}

struct Placed
{
    double fontSize;
    double x;
    double y;
};

// Each value falls back on its own, so one bad x does not discard a good y or font size.
Placed place(const VoucherElement& stored, const VoucherElement& firstRun)
{
    return {fontSizeOr(stored.fontSize, firstRun.fontSize), numberOr(stored.x, firstRun.x),
            numberOr(stored.y, firstRun.y)};
}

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

// At 20 points, a name of 17 characters loses 5 and prints at 15. The lower limit applies only
// when nothing is left: 8 points less 10 gives 4, while a configured 3 stays 3 instead of growing.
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

// Rounds the free space to whole millimetres, then drops the half: 72 less 41 leaves 31, giving
// 15. A text wider than the paper gives a negative x and so runs over both edges.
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
constexpr double kMmPerPoint = 25.4 / 72;
// Measuring rounds; a text that touches the edge is on the paper.
constexpr double kTolerance = 0.05;

// Whether a text at (x, y) of this width and font size lies off the paper: above its top,
// below the longest page, or (where `horizontal`) beyond its left or right edge.
bool isOffPaper(const PagePrinter& printer, double x, double y, double width, bool horizontal)
{
    // Uses the font size the printer has now, so the check must come while the size of the text in
    // question is still set.
    const double height = printer.fontSize() * kMmPerPoint;
    if (y < -kTolerance || y + height > PdfPageRenderer::kLongestPage)
        return true;
    return horizontal && (x < -kTolerance || x + width > printer.printableWidth() + kTolerance);
}

// Keys and values pair up by position: font size, x, y. An empty key leaves its value out. The
// values are the stored texts, even where a first-run value was printed in their place.
QString described(const QString& element, const QStringList& keys, const VoucherElement& stored)
{
    const QStringList values{stored.fontSize, stored.x, stored.y};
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
    // The header lines are matched with this layout by index, so it needs at least as many of them
    // as the given layout.
    const VoucherLayout firstRun = Voucher::firstRunLayout();
    printer.setFontName(kFontName);
    // A receipt leaves bold on; vouchers always come out regular.
    printer.setFontBold(false);
    ReceiptPicture::draw(printer, picture, layout.rollWidth);

    for (size_t i = 0; i < layout.headerLines.size(); ++i)
        printAt(printer, place(layout.headerLines[i].format, firstRun.headerLines[i].format),
                layout.headerLines[i].text);

    const Placed name = place(layout.name, firstRun.name);
    // The size has to be set before textWidth() measures the name, or the centring would be worked
    // out for the previous element's size.
    printer.setFontSize(Voucher::nameFontSize(name.fontSize, articleName.size()));
    const double nameWidth = printer.textWidth(articleName);
    printer.setCurrentX(Voucher::centredX(printer.printableWidth(), nameWidth));
    printer.setCurrentY(name.y);
    printer.printText(articleName);
    // The name is always centred; only its height can put it off the paper.
    if (offPaper && isOffPaper(printer, 0, name.y, 0, false))
        *offPaper << described(QStringLiteral("Artikelname"),
                               {QStringLiteral("BArtZFS"), QString(), QStringLiteral("DPOY")},
                               layout.name);

    const QString texts[] = {priceText + QStringLiteral(" €"),
                             QStringLiteral("Bon: ") + QString::number(voucherNumber)};
    const Placed places[] = {place(layout.price, firstRun.price), place(layout.id, firstRun.id)};
    for (int i = 0; i < 2; ++i) {
        // printAt() leaves this text's font size set, which both the width measurement and the
        // height in isOffPaper() rely on.
        printAt(printer, places[i], texts[i]);
        if (offPaper &&
            isOffPaper(printer, places[i].x, places[i].y, printer.textWidth(texts[i]), true))
            *offPaper << (i == 0 ? described(QStringLiteral("Preis"),
                                             {QStringLiteral("BPrFS"), QStringLiteral("BPrX"),
                                              QStringLiteral("BPrY")},
                                             layout.price)
                                 : described(QStringLiteral("Bonnummer"),
                                             {QStringLiteral("IDFS"), QStringLiteral("IDX"),
                                              QStringLiteral("IDY")},
                                             layout.id));
    }
    printAt(printer, place(layout.date, firstRun.date), Regional::shortDate(date));
    return printer.endDocument(Voucher::documentName(voucherNumber));
}
