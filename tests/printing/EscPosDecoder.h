#pragma once

// Reads an ESC/POS raster job back (what a receipt printer would do with it), for tests
// and for looking at captured jobs: ESC @, GS v 0 bands, ESC J feeds, GS V cuts. Anything
// else is an error, so a job the printer would misread does not pass unnoticed.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <bit>
#include <vector>

struct DecodedEscPos
{
    QImage image; // Format_Mono, index 1 black; the bands stacked
    bool startsWithInitialise = false;
    bool endsWithCut = false;
    int bands = 0;
    int widestBandBytes = 0;
    int tallestBandRows = 0;
    int feedUnits = 0; // ESC J after the image
    QString error;     // empty when every byte was understood
};

inline DecodedEscPos decodeEscPos(const QByteArray& job)
{
    DecodedEscPos d;
    const auto byte = [&](qsizetype i) { return i < job.size() ? uchar(job[i]) : 0; };
    struct Band
    {
        int bytes;
        int rows;
        qsizetype data;
    };
    std::vector<Band> bands;
    qsizetype i = 0;
    d.startsWithInitialise = job.startsWith("\x1b\x40");
    bool cut = false;
    while (i < job.size()) {
        cut = false;
        if (byte(i) == 0x1b && byte(i + 1) == 0x40 && i + 1 < job.size()) {
            i += 2;
        } else if (byte(i) == 0x1d && byte(i + 1) == 'v' && byte(i + 2) == '0' &&
                   i + 7 < job.size()) {
            const int bytes = byte(i + 4) | byte(i + 5) << 8;
            const int rows = byte(i + 6) | byte(i + 7) << 8;
            if (i + 8 + qsizetype(bytes) * rows > job.size()) {
                d.error = QStringLiteral("band at %1 runs past the end").arg(i);
                return d;
            }
            if (!bands.empty() && bands.front().bytes != bytes) {
                d.error = QStringLiteral("bands of different widths");
                return d;
            }
            bands.push_back({bytes, rows, i + 8});
            i += 8 + qsizetype(bytes) * rows;
        } else if (byte(i) == 0x1b && byte(i + 1) == 'J' && i + 2 < job.size()) {
            d.feedUnits += byte(i + 2);
            i += 3;
        } else if (byte(i) == 0x1d && byte(i + 1) == 'V' && i + 2 < job.size()) {
            const uchar m = byte(i + 2);
            const bool withFeed = m == 65 || m == 66;
            if (!withFeed && m != 0 && m != 1 && m != 48 && m != 49) {
                d.error = QStringLiteral("unknown cut %1").arg(m);
                return d;
            }
            i += withFeed ? 4 : 3;
            if (i > job.size()) {
                d.error = QStringLiteral("cut runs past the end");
                return d;
            }
            cut = true;
        } else {
            d.error =
                QStringLiteral("unknown byte %1 at %2").arg(byte(i), 2, 16, QChar(u'0')).arg(i);
            return d;
        }
    }
    d.endsWithCut = cut;
    int height = 0;
    for (const Band& b : bands) {
        height += b.rows;
        d.widestBandBytes = std::max(d.widestBandBytes, b.bytes);
        d.tallestBandRows = std::max(d.tallestBandRows, b.rows);
    }
    d.bands = int(bands.size());
    if (bands.empty())
        return d;
    d.image = QImage(bands.front().bytes * 8, height, QImage::Format_Mono);
    d.image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    int y = 0;
    for (const Band& b : bands)
        for (int r = 0; r < b.rows; ++r, ++y)
            std::copy_n(job.constData() + b.data + qsizetype(r) * b.bytes, b.bytes,
                        reinterpret_cast<char*>(d.image.scanLine(y)));
    return d;
}

// Black dots of a Format_Mono image with index 1 black.
inline qsizetype blackDots(const QImage& mono)
{
    qsizetype n = 0;
    const int wholeBytes = mono.width() / 8;
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* line = mono.constScanLine(y);
        for (int b = 0; b < wholeBytes; ++b)
            n += std::popcount(line[b]);
        for (int x = wholeBytes * 8; x < mono.width(); ++x)
            n += mono.pixelIndex(x, y) == 1 ? 1 : 0;
    }
    return n;
}
