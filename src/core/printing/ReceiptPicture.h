#pragma once

#include "base/settings/StoredValue.h"

#include <QImage>
#include <QString>

class PagePrinter;

// The receipt picture at the top of vouchers, receipts and printed orders: stretched into
// a rectangle at (0, 0), the roll's usable width wide and 15 mm high.
namespace ReceiptPicture {

inline constexpr double kHeight = 15.0;
// Used when Rollenbreite is empty, not a number or not positive.
inline constexpr double kDefaultRollWidth = 70.0;

double rollWidth(const StoredNumber& rollWidthSetting);

// False when there is no picture (the area stays blank; the caller prints the rest).
bool draw(PagePrinter& printer, const QImage& picture, const StoredNumber& rollWidthSetting);

} // namespace ReceiptPicture
