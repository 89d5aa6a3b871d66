#pragma once

#include "core/printers/PageDocument.h"
#include "core/printers/PaperGeometry.h"

#include <QImage>

// Renders one document as the 1-bit image a receipt printer's print head prints: the
// printable width of the paper at 8 dots per millimetre (203 dpi), as long as what was
// drawn. Texts are laid out exactly as in the PDF (same fonts, same millimetres) and
// come out black where they cover at least half a dot; pictures are dithered, since the
// printer knows no grey. Drawing outside the printable area is cut off.
namespace RasterPageRenderer {

inline constexpr double kDotsPerMm = 8.0;

// Width of the image: the printable width in dots (576 for 72 mm, 384 for 48 mm).
int widthDots(const PaperGeometry& paper);
// Length of the image in dots: down to the lowest point drawn, within the PDF page's
// bounds (PdfPageRenderer::kLongestPage).
int heightDots(const PageDocument& document);

// Format_Mono, colour index 1 black, index 0 white.
QImage render(const PageDocument& document, const PaperGeometry& paper);

} // namespace RasterPageRenderer
