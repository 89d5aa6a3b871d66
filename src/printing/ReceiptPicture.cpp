/*
 * Draws the picture from the top left corner, across the roll width and at a fixed height; a width
 * setting that is not a finite number above zero gives the default.
 */
#include "printing/ReceiptPicture.h"

#include "platform/PagePrinter.h"
#include "platform/Regional.h"

#include <cmath>

double ReceiptPicture::rollWidth(const QString& rollWidthSetting)
{
    const std::optional<double> w = Regional::toNumber(rollWidthSetting.trimmed());
    return w && std::isfinite(*w) && *w > 0 ? *w : kDefaultRollWidth;
}

bool ReceiptPicture::draw(PagePrinter& printer, const QImage& picture,
                          const QString& rollWidthSetting)
{
    return printer.drawPicture(picture, 0, 0, rollWidth(rollWidthSetting), kHeight);
}
