#include "core/printers/EscPosRaster.h"

#include <algorithm>

namespace {
constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;
// ESC J feeds at most this many motion units per command.
constexpr int kLongestFeed = 255;

void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The image as 1 bit per dot, bit set = black, leftmost dot in the highest bit: what
// GS v 0 takes.
QImage monoBlackIsOne(const QImage& image)
{
    QImage mono =
        image.format() == QImage::Format_Mono
            ? image
            : image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    if (mono.colorCount() >= 2 && qGray(mono.color(1)) < qGray(mono.color(0)))
        return mono;
    // Index 1 is the light one (or the table is odd): turn the bits over.
    mono.invertPixels();
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    return mono;
}
} // namespace

QByteArray EscPosRaster::job(const QImage& image, int feedDots)
{
    QByteArray out = kInitialise;
    if (!image.isNull()) {
        const QImage mono = monoBlackIsOne(image);
        const int bytesPerRow = (mono.width() + 7) / 8;
        const int height = mono.height();
        out.reserve(out.size() + bytesPerRow * height + (height / kBandRows + 1) * 8 + 16);
        for (int first = 0; first < height; first += kBandRows) {
            const int rows = std::min(kBandRows, height - first);
            out.append(kGs);
            out.append("v0", 2);
            out.append(char(0)); // normal density
            appendWord(out, bytesPerRow);
            appendWord(out, rows);
            for (int y = first; y < first + rows; ++y) {
                const char* line = reinterpret_cast<const char*>(mono.constScanLine(y));
                const qsizetype at = out.size();
                out.append(line, bytesPerRow);
                // Dots beyond the width in the last byte stay white.
                if (const int spare = bytesPerRow * 8 - mono.width())
                    out[at + bytesPerRow - 1] = char(out[at + bytesPerRow - 1] & (0xff << spare));
            }
        }
    }
    for (int left = std::max(0, feedDots); left > 0; left -= kLongestFeed) {
        out.append(kEsc);
        out.append('J');
        out.append(char(std::min(left, kLongestFeed)));
    }
    out.append(kFeedToCutterAndCut);
    return out;
}
