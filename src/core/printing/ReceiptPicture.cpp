/*
 * Resolves the stored roll width to a usable positive number and has the printer stretch the
 * picture across that width from the paper's origin.
 */
#include "core/printing/ReceiptPicture.h"

#include "core/printers/PagePrinter.h"

#include <cmath>

double ReceiptPicture::rollWidth(const StoredNumber& rollWidthSetting)
{
    const std::optional<double>& w = rollWidthSetting.value();
    // Infinity also falls back on the default.
    return w && std::isfinite(*w) && *w > 0 ? *w : kDefaultRollWidth;
}

bool ReceiptPicture::draw(PagePrinter& printer, const QImage& picture,
                          const StoredNumber& rollWidthSetting)
{
    return printer.drawPicture(picture, 0, 0, rollWidth(rollWidthSetting), kHeight);
}
