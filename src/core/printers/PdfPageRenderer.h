#pragma once

#include "core/printers/PageDocument.h"
#include "core/printers/PaperGeometry.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// Renders one document as a one-page PDF (vector text, embedded fonts) on a roll page:
// the paper's width, and the length of what was drawn plus the margins. Drawing outside
// the printable area is cut off there.
namespace PdfPageRenderer {

// Documents are never longer than this, whatever the positions say.
inline constexpr double kLongestPage = 5000.0;
// A document with nothing drawn still gets a page this long.
inline constexpr double kShortestPage = 5.0;
// Paper fed after the lowest point drawn, so that no descender touches the page's end.
inline constexpr double kTail = 1.0;

// Size of the PDF page in points (PDF page sizes are whole points): the paper's width, and
// the document's length rounded up.
QSize pageSizePoints(const PageDocument& document, const PaperGeometry& paper);
double pageLength(const PageDocument& document, const PaperGeometry& paper); // mm

// nullopt when the PDF could not be produced; errorGerman then says why.
std::optional<QByteArray> render(const PageDocument& document, const PaperGeometry& paper,
                                 QString* errorGerman = nullptr);

} // namespace PdfPageRenderer
