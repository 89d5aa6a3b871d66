#include "core/printers/PdfPageRenderer.h"

#include "core/printers/PageDrawing.h"
#include "core/printers/PrintFont.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {
// Receipt printers print at 203 dpi; pictures are stored at a little more than that, so
// a large photo does not make every voucher a large file.
constexpr double kPictureDotsPerMm = 300 / 25.4;
constexpr double kPointsPerMm = 72 / 25.4;

double dots(double mm)
{
    return mm * PrintFont::kDotsPerMm;
}

// The receipt picture is the same on every voucher; scaling a large photo takes longer
// than the rest of the voucher, so the last scaled picture is kept, one per thread (web
// orders are rendered on a thread of their own).
QImage scaledForPrint(const QImage& image, const QSize& size)
{
    if (image.width() <= size.width() && image.height() <= size.height())
        return image;
    static thread_local qint64 lastKey = 0;
    static thread_local QSize lastSize;
    static thread_local QImage lastScaled;
    if (image.cacheKey() != lastKey || size != lastSize) {
        lastScaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        lastKey = image.cacheKey();
        lastSize = size;
    }
    return lastScaled;
}

void drawPicture(QPainter& painter, const PagePicture& picture, const QRectF& target)
{
    const QSize stored(std::max(1, int(std::ceil(picture.width * kPictureDotsPerMm))),
                       std::max(1, int(std::ceil(picture.height * kPictureDotsPerMm))));
    painter.drawImage(target, scaledForPrint(picture.image, stored));
}
} // namespace

QSize PdfPageRenderer::pageSizePoints(const PageDocument& document, const PaperGeometry& paper)
{
    const double content =
        std::clamp(document.contentBottom() + kTail, kShortestPage, kLongestPage);
    const double length = paper.topMargin + content + paper.bottomMargin;
    return QSize(std::max(1, qRound(paper.paperWidth * kPointsPerMm)),
                 int(std::ceil(length * kPointsPerMm)));
}

double PdfPageRenderer::pageLength(const PageDocument& document, const PaperGeometry& paper)
{
    return pageSizePoints(document, paper).height() / kPointsPerMm;
}

std::optional<QByteArray> PdfPageRenderer::render(const PageDocument& document,
                                                  const PaperGeometry& paper, QString* errorGerman)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    const double length = pageLength(document, paper);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PrintFont::kDotsPerInch);
        writer.setCreator(QStringLiteral("TOVI-Kasse"));
        writer.setTitle(document.name);
        const QPageSize size(pageSizePoints(document, paper), QString(), QPageSize::ExactMatch);
        writer.setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (errorGerman)
                *errorGerman = QStringLiteral("Das Druckbild von „%1“ konnte nicht erzeugt werden.")
                                   .arg(document.name);
            return std::nullopt;
        }
        const double left = paper.printableLeft;
        const double top = paper.topMargin;
        painter.setClipRect(QRectF(dots(left), dots(top), dots(paper.printableWidth),
                                   dots(length - top - paper.bottomMargin)));
        PageDrawing::drawItems(painter, document, left, top,
                               [&](const PagePicture& picture, const QRectF& target) {
                                   drawPicture(painter, picture, target);
                               });
        painter.end();
    }
    return pdf;
}
