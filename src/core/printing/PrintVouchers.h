#pragma once

#include "base/settings/RegisterSettings.h"
#include "core/printers/PrintJob.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

class PagePrinter;

namespace Voucher {

// What the layout uses where a stored value is empty, not a number or (for font sizes)
// not positive: the first-run value of that key.
VoucherLayout firstRunLayout();

// Font size of the article name: BArtZFS less 0 (up to 15 characters), 5 (16 to 18),
// 8 (19, 20) or 10 (21 and more). A reduction that leaves nothing (BArtZFS of 10 or less
// with a long name) prints the name at 4 pt, or at BArtZFS when that is smaller.
double nameFontSize(double configuredSize, qsizetype nameLength);

// x that centres a text of `textWidth` on `printableWidth`: the difference rounded to
// whole millimetres (halves to even), then halved, dropping a half millimetre.
double centredX(double printableWidth, double textWidth);

QString documentName(qint64 voucherNumber); // "Bon 42"

} // namespace Voucher

// Prints the voucher for one unit as one document: receipt picture, three header lines,
// the article name centred in large type, "<price text> €", "Bon: <number>" and the date,
// each where the layout says. The texts are regular (not bold), whatever the printer
// had before. A null picture leaves its area blank. Returns what became of the job.
// `offPaper` receives a German description of each of name, price and number that the
// layout places (partly) off the paper, where it would not come out or be cut.
PrintJobResult PrintVouchers(PagePrinter& printer, const VoucherLayout& layout,
                             const QString& articleName, const QString& priceText,
                             qint64 voucherNumber, const QDate& date, const QImage& picture,
                             QStringList* offPaper = nullptr);
