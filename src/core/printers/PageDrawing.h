#pragma once

#include "core/printers/PageDocument.h"

#include <QRectF>
#include <functional>

class QPainter;

// Draws a document's items on a painter whose coordinates are dots of PrintFont's
// resolution (kDotsPerInch), the space in which the texts were measured. The PDF and the
// printer raster both draw through here, so a document looks the same in either.
namespace PageDrawing {

// Where a picture goes, in dots, with the printable area's top-left corner at
// (left, top) millimetres.
QRectF pictureTarget(const PagePicture& picture, double left, double top);

// Draws the texts in drawing order; each picture (one with an image and a size) is handed
// to `drawPicture` with its target, since a PDF and a 1-bit raster need it prepared
// differently.
void drawItems(QPainter& painter, const PageDocument& document, double left, double top,
               const std::function<void(const PagePicture&, const QRectF& target)>& drawPicture);

} // namespace PageDrawing
