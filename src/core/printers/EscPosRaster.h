#pragma once

#include <QByteArray>
#include <QImage>

// One print job in the command language of ESC/POS receipt printers, for a queue without
// a driver: ESC @ (initialise), the image as raster bit images (GS v 0) in bands, a feed
// and a partial cut. Written here because Debian has no library that writes ESC/POS; the
// few commands are those every ESC/POS printer with a cutter understands.
namespace EscPosRaster {

// Rows per GS v 0 band: 16 mm, 9 KB at 576 dots, within the image buffer of small
// printers (some refuse images of more than 255 rows in one command).
inline constexpr int kBandRows = 128;

// Every job starts with ESC @ and ends with GS V 66 0 ("feed to the cutter, cut
// partially"), so the cut falls just below the document on any printer model.
inline const QByteArray kInitialise = QByteArrayLiteral("\x1b\x40");
inline const QByteArray kFeedToCutterAndCut = QByteArrayLiteral("\x1d\x56\x42\x00");

// The job for `image` (black where dark; Format_Mono from RasterPageRenderer goes
// straight through), with `feedDots` of paper fed after it (ESC J) before the cut.
QByteArray job(const QImage& image, int feedDots);

} // namespace EscPosRaster
