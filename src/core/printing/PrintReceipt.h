#pragma once

#include "base/os/Regional.h"
#include "base/settings/ArticleTable.h"
#include "core/printers/PrintJob.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

class PagePrinter;

namespace Receipt {
// The quantity of a slot as a number; 0 when the text is not a number.
double quantity(const QString& quantityText);
// Price × quantity in the exact currency arithmetic of the order's total and the takings
// (the price read to four decimals); a price that is not a number, or an amount out of
// range, counts as 0.
Regional::Currency lineAmount(const Article& article, const QString& quantityText);
} // namespace Receipt

// Prints the customer receipt for an order as one document titled "Quittung": picture,
// "Quittung", date and time, a rule of asterisks, one line per slot with a quantity above
// 0 (quantity text, "x " and the name, the amount right-aligned), a rule, the total and
// "Vielen Dank". `quantities` holds the texts of the quantity fields, slot n at index
// n - 1. The printer is left with bold on. `offPaper` receives a German description of
// each text that runs off the paper, where it is cut (a long article name, say).
PrintJobResult PrintReceipt(PagePrinter& printer,
                            const std::array<QString, ArticleTable::kSlots>& quantities,
                            const ArticleTable& articles, const QImage& picture,
                            const StoredNumber& rollWidthSetting, const QDateTime& now,
                            QStringList* offPaper = nullptr);
