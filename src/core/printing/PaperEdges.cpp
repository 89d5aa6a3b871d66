/*
 * Measures text in the printer's current font against the printable width, so that documents can
 * shrink it, shorten it or report it as cut. The functions keep no state of their own: font, size
 * and bold are read from the PagePrinter, so callers set those first. shrinkToFit() leaves the
 * printer at the reduced size, and a following printAt() draws and checks with it.
 */
#include "core/printing/PaperEdges.h"

#include "core/printers/PagePrinter.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/PrintFont.h"
#include "core/printers/RasterPageRenderer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMmPerPoint = 25.4 / 72;
// Ink that reaches less than a dot of a receipt printer past the edge loses nothing one
// could see.
constexpr double kTolerance = 1 / RasterPageRenderer::kDotsPerMm;
constexpr qsizetype kLongestQuote = 30;
constexpr qsizetype kRuleLength = 47;
} // namespace

bool PaperEdges::isOffPaper(const PagePrinter& printer, double x, double y, const QString& text,
                            bool horizontal)
{
    const double height = printer.fontSize() * kMmPerPoint;
    if (y < -kTolerance || y + height > PdfPageRenderer::kLongestPage)
        return true;
    if (!horizontal || text.isEmpty())
        return false;
    // Ink can start left of x or end short of the advance width, so its span is checked here and
    // not textWidth().
    const auto [left, right] = PrintFont::inkSpan(
        PrintFont::font(printer.fontName(), printer.fontSize(), printer.fontBold()), text);
    return x + left < -kTolerance || x + right > printer.printableWidth() + kTolerance;
}

void PaperEdges::printAt(PagePrinter& printer, double x, double y, const QString& text,
                         QStringList* offPaper, const QString& element)
{
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.printText(text);
    // The text goes out even when it is cut; an empty element keeps it off the list.
    if (offPaper && !element.isEmpty() && isOffPaper(printer, x, y, text))
        *offPaper << element;
}

void PaperEdges::shrinkToFit(PagePrinter& printer, double x, const QString& text)
{
    const double room = printer.printableWidth() - x + kTolerance;
    // Widths grow with the size, nearly in proportion: one step, then tenths of a point
    // for what rounding leaves.
    double width = printer.textWidth(text);
    // An empty text has width 0 and must not reach the division below.
    if (width <= room || width <= 0)
        return;
    // At 15 pt, a text 80 mm wide with 66 mm of room gives 15 * 66 / 80 = 12.375, floored to 12.3
    // pt.
    double size = std::floor(printer.fontSize() * room / width * 10) / 10;
    for (;;) {
        printer.setFontSize(std::max(size, kSmallestFitted));
        if (size <= kSmallestFitted || printer.textWidth(text) <= room)
            return;
        size -= 0.1;
    }
}

QString PaperEdges::rule(const PagePrinter& printer, double x)
{
    const QString full(kRuleLength, u'*');
    const double room = printer.printableWidth() - x + kTolerance;
    const double width = printer.textWidth(full);
    if (width <= room)
        return full;
    // Every asterisk is as wide as the next.
    const double fitting = width > 0 ? std::floor(room / (width / kRuleLength)) : 0;
    // With 40 mm of room and 2 mm per asterisk, 20 are left; room below zero gives an empty rule.
    return QString(qsizetype(std::clamp(fitting, 0.0, double(kRuleLength))), u'*');
}

QString PaperEdges::quoted(const QString& text)
{
    // 29 characters and the ellipsis make 30 at most.
    const QString shown = text.size() > kLongestQuote
                              ? text.left(kLongestQuote - 1).trimmed() + QChar(u'\u2026')
                              : text;
    return QStringLiteral("\u201E") + shown + QStringLiteral("\u201C");
}
