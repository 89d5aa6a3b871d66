/*
 * Decodes an X window dump: it reads the whole file, converts the leading header words, checks
 * format and sizes, then assembles each pixel and scales its masked channels to 0..255. The checks
 * come before the image is allocated. Each refusal sets *error and returns a null image, so error
 * must point to a string; success leaves it untouched.
 */
#include "screenshots/XwdImage.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <bit>

namespace {
// The header's fields, 32-bit big-endian each, in file order.
enum Field {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    Width,
    Height,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    ColorCount,
    FieldCount = 25
};
constexpr int kZPixmap = 2;
constexpr int kColorEntrySize = 12;

int channel(quint32 pixel, quint32 mask)
{
    // Without this, countr_zero would give 32, and shifting a 32-bit value by 32 is undefined.
    if (mask == 0)
        return 0;
    // For mask 0xF800 the maximum is 31, so a value of 16 becomes 16 * 255 / 31 = 131.
    const quint32 value = (pixel & mask) >> std::countr_zero(mask);
    const quint32 max = mask >> std::countr_zero(mask);
    return int(value * 255 / max);
}
} // namespace

QImage readXwdImage(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < FieldCount * 4) {
        *error = QStringLiteral("too short for an XWD header");
        return {};
    }
    std::array<quint32, FieldCount> h{};
    for (int i = 0; i < FieldCount; ++i)
        h[i] = qFromBigEndian<quint32>(bytes.constData() + 4 * i);
    if (h[FileVersion] != 7 || h[PixmapFormat] != kZPixmap ||
        (h[BitsPerPixel] != 32 && h[BitsPerPixel] != 24)) {
        *error = QStringLiteral("not a true-colour XWD image");
        return {};
    }
    // 64-bit, so that the offset sums below cannot wrap as 32-bit header values would.
    const qint64 width = h[Width];
    const qint64 height = h[Height];
    const qint64 stride = h[BytesPerLine];
    const qint64 pixelBytes = h[BitsPerPixel] / 8;
    // A header of 107 bytes with 256 colour entries puts the first pixel at 107 + 256 * 12 = 3179.
    const qint64 start = qint64(h[HeaderSize]) + qint64(h[ColorCount]) * kColorEntrySize;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        stride < width * pixelBytes || start + stride * height > bytes.size()) {
        *error = QStringLiteral("XWD image size does not match the file");
        return {};
    }
    const bool bigEndian = h[ByteOrder] == 1;
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (qint64 y = 0; y < height; ++y) {
        const uchar* row = reinterpret_cast<const uchar*>(bytes.constData()) + start + y * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            const uchar* p = row + x * pixelBytes;
            quint32 pixel = 0;
            // Little-endian bytes 33 22 11 00 give 0x00112233; big-endian files use the shifts in
            // reverse.
            for (qint64 b = 0; b < pixelBytes; ++b)
                pixel |= quint32(p[b]) << (8 * (bigEndian ? pixelBytes - 1 - b : b));
            out[x] = qRgb(channel(pixel, h[RedMask]), channel(pixel, h[GreenMask]),
                          channel(pixel, h[BlueMask]));
        }
    }
    return image;
}
