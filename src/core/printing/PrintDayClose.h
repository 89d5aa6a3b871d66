#pragma once

#include "base/os/ProgramInfo.h"
#include "core/printers/PrintJob.h"

#include <QString>
#include <QStringList>

class PagePrinter;
struct DayCloseReport;

namespace DayCloseLayout {
QString documentName(int number); // "Tagesabschluss 7"
} // namespace DayCloseLayout

// Draws the day close report as one document: title with the close's number, the
// register, the period and the voucher numbers; one line per article and price sold
// (units, name, unit price, amount); the number of sales and units, the takings by
// protocol and as stored, opening cash and cash balance; where counters and protocol
// disagree; the version line. The same drawing goes into the archived PDF and onto the
// receipt printer. `offPaper` as for the other documents.
PrintJobResult PrintDayClose(PagePrinter& printer, const DayCloseReport& report,
                             const ProgramInfo& program, QStringList* offPaper = nullptr);
