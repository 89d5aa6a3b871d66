#pragma once

#include "core/printers/PaperGeometry.h"

#include <QString>
#include <optional>

// A print queue without a driver ("raw"): the print system passes every job to the
// printer as it is, so the register sends what the printer itself understands, ESC/POS
// raster (see EscPosRaster), instead of a PDF that no driver would translate.
namespace RawQueue {

// The printer-make-and-model CUPS gives every queue set up without a driver or PPD
// (lpadmin -p NAME -v URI -E, no -m): a queue with a driver always carries its model's
// name there. It is among the attributes every destination lookup returns.
inline constexpr char kMakeAndModel[] = "Local Raw Printer";
bool isRaw(const QString& makeAndModel);

// The paper of a raw queue, from the queue's default media (lpadmin -p NAME
// -o media-default=58mm): a width in millimetres ("58mm"), a size ("58x210mm",
// "Custom.58x210mm") or a standard media name ("roll_58mm_58x3276.8mm"). A roll narrower
// than 70 mm is a 58 mm roll, 48 mm printable (384 dots); anything else, and a queue
// that names no media, is an 80 mm roll, 72 mm printable (576 dots).
PaperGeometry paper(const QString& mediaDefault);
// The width named by a media text, in millimetres; nullopt when it names none.
std::optional<double> mediaWidth(const QString& media);

} // namespace RawQueue
