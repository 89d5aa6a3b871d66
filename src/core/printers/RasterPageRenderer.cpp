#include "core/printers/RasterPageRenderer.h"

#include "core/printers/PageDrawing.h"
#include "core/printers/PdfPageRenderer.h"
#include "core/printers/PrintFont.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Grey values below this are printed black: a dot at least half covered by a glyph.
constexpr int kBlackBelow = 128;
// The longest raster: as long as the longest PDF page.
constexpr double kLongestImage = PdfPageRenderer::kLongestPage;

// The picture at its printed size, flattened onto white paper and dithered to black and
// white. The receipt picture is the same on every voucher, so the last one is kept, one
// per thread: vouchers render on the sales screen's thread, web orders on their own.
QImage ditheredPicture(const QImage& picture, const QSize& size)
{
    static thread_local qint64 lastKey = 0;
    static thread_local QSize lastSize;
    static thread_local QImage lastDithered;
    if (picture.cacheKey() == lastKey && size == lastSize)
        return lastDithered;
    // Flattened onto white paper (a picture may be transparent) at its own size, then
    // scaled: grey needs a quarter of the memory of colour.
    QImage paper(picture.size(), QImage::Format_Grayscale8);
    paper.fill(255);
    {
        QPainter painter(&paper);
        painter.drawImage(QPoint(0, 0), picture);
    }
    paper = paper.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    lastDithered = paper.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither)
                       .convertToFormat(QImage::Format_Grayscale8);
    lastKey = picture.cacheKey();
    lastSize = size;
    return lastDithered;
}

// Draws the picture dot for dot on the dots its rectangle covers, as far as they lie on
// the canvas.
void drawPicture(QPainter& painter, const PagePicture& picture, const QRectF& target,
                 const QRect& canvas)
{
    const QRectF onCanvas = painter.transform().mapRect(target);
    const QPoint topLeft(qRound(onCanvas.left()), qRound(onCanvas.top()));
    const QRect whole(topLeft, QPoint(qRound(onCanvas.right()) - 1, qRound(onCanvas.bottom()) - 1));
    const QRect visible = whole.intersected(canvas);
    if (visible.isEmpty())
        return;
    QImage source = picture.image;
    if (visible != whole) {
        // Only the part on the paper is scaled: a rectangle from a settings file may be
        // metres wide, and must not allocate gigabytes.
        const double sx = double(source.width()) / whole.width();
        const double sy = double(source.height()) / whole.height();
        const QRect part(int((visible.left() - whole.left()) * sx),
                         int((visible.top() - whole.top()) * sy),
                         std::max(1, int(std::ceil(visible.width() * sx))),
                         std::max(1, int(std::ceil(visible.height() * sy))));
        source = source.copy(part.intersected(source.rect()));
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(visible.topLeft(), ditheredPicture(source, visible.size()));
    painter.restore();
}

QImage packed(const QImage& grey)
{
    QImage mono(grey.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = mono.scanLine(y);
        std::fill(out, out + mono.bytesPerLine(), 0);
        for (int x = 0; x < width; ++x)
            if (in[x] < kBlackBelow)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return mono;
}
} // namespace

int RasterPageRenderer::widthDots(const PaperGeometry& paper)
{
    return std::max(1, int(std::lround(paper.printableWidth * kDotsPerMm)));
}

int RasterPageRenderer::heightDots(const PageDocument& document)
{
    const double length = std::clamp(document.contentBottom(), 1 / kDotsPerMm, kLongestImage);
    return int(std::ceil(length * kDotsPerMm));
}

QImage RasterPageRenderer::render(const PageDocument& document, const PaperGeometry& paper)
{
    QImage canvas(widthDots(paper), heightDots(document), QImage::Format_Grayscale8);
    canvas.fill(255);
    // Fonts resolve for the resolution they were measured at; the painter scales down.
    const int dotsPerMeter = qRound(PrintFont::kDotsPerInch / 0.0254);
    canvas.setDotsPerMeterX(dotsPerMeter);
    canvas.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&canvas);
        const double scale = kDotsPerMm / PrintFont::kDotsPerMm;
        painter.scale(scale, scale);
        PageDrawing::drawItems(painter, document, 0, 0,
                               [&](const PagePicture& picture, const QRectF& target) {
                                   drawPicture(painter, picture, target, canvas.rect());
                               });
    }
    return packed(canvas);
}
