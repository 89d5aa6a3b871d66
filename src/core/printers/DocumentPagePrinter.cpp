/*
 * Turns drawing calls into items of one document held in memory, each text stamped with the
 * position and font in force at that moment. The setters change only this state, so items already
 * collected stay as they were. takeDocument() hands the items over and leaves an empty document,
 * while font and position carry on.
 */
#include "core/printers/DocumentPagePrinter.h"

#include "core/printers/PrintFont.h"

#include <algorithm>
#include <cmath>

namespace {
// Positions beyond a few metres are nonsense from a settings file; keeping them finite
// and bounded keeps page sizes computable.
constexpr double kLargestPosition = 10000.0;

double boundedPosition(double mm)
{
    // std::clamp would pass NaN through, so non-finite values become 0 first; 25000 is then cut to
    // 10000.
    if (!std::isfinite(mm))
        return 0;
    return std::clamp(mm, -kLargestPosition, kLargestPosition);
}
} // namespace

void DocumentPagePrinter::setFontSize(double points)
{
    m_fontSize = PrintFont::clampedPoints(points);
}

void DocumentPagePrinter::setCurrentX(double mm)
{
    m_x = boundedPosition(mm);
}

void DocumentPagePrinter::setCurrentY(double mm)
{
    m_y = boundedPosition(mm);
}

void DocumentPagePrinter::printText(const QString& text)
{
    m_document.items.emplace_back(PageText{m_x, m_y, text, m_fontName, m_fontSize, m_bold});
}

double DocumentPagePrinter::textWidth(const QString& text) const
{
    return PrintFont::textWidth(PrintFont::font(m_fontName, m_fontSize, m_bold), text);
}

bool DocumentPagePrinter::drawPicture(const QImage& picture, double x, double y, double width,
                                      double height)
{
    if (picture.isNull())
        return false;
    m_document.items.emplace_back(PagePicture{boundedPosition(x), boundedPosition(y),
                                              boundedPosition(width), boundedPosition(height),
                                              picture});
    return true;
}

PageDocument DocumentPagePrinter::takeDocument(const QString& name)
{
    PageDocument done = std::move(m_document);
    done.name = name;
    // A moved-from document is valid but not guaranteed empty, so it is replaced before anything
    // else is drawn.
    m_document = PageDocument();
    return done;
}
