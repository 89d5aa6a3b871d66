/*
 * Builds the fonts and measures them against a device of kDotsPerInch, dividing the resulting dots
 * by kDotsPerMm to return millimetres.
 */
#include "core/printers/PrintFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace {
// A paint device with the rendering resolution, for measuring only.
const QImage& measuringDevice()
{
    // Built on first use and only read afterwards; C++ makes this initialisation thread-safe.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // QImage takes dots per metre: 1200 / 0.0254 is about 47244.09, rounded to 47244.
        const int dotsPerMeter = qRound(PrintFont::kDotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFontMetricsF metrics(const QFont& font)
{
    return QFontMetricsF(font, &measuringDevice());
}
} // namespace

double PrintFont::clampedPoints(double points)
{
    // NaN and both infinities give the smallest size, since NaN would survive the clamp.
    if (!std::isfinite(points))
        return kSmallestPoints;
    return std::clamp(points, kSmallestPoints, kLargestPoints);
}

QFont PrintFont::font(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(clampedPoints(points));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double PrintFont::textWidth(const QFont& font, const QString& text)
{
    return metrics(font).horizontalAdvance(text) / kDotsPerMm;
}

std::pair<double, double> PrintFont::inkSpan(const QFont& font, const QString& text)
{
    // The rectangle is relative to the start of the baseline, so left is negative when a glyph
    // reaches back before it.
    const QRectF ink = metrics(font).boundingRect(text);
    return {ink.left() / kDotsPerMm, ink.right() / kDotsPerMm};
}

double PrintFont::ascent(const QFont& font)
{
    return metrics(font).ascent() / kDotsPerMm;
}

double PrintFont::height(const QFont& font)
{
    // Leading is left out, so this is the height of one line and not the distance between lines.
    const QFontMetricsF m = metrics(font);
    return (m.ascent() + m.descent()) / kDotsPerMm;
}
