#pragma once

#include "base/os/ProgramInfo.h"
#include "core/printers/PrintJob.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class PagePrinter;
class SalesEvaluation;

namespace CashReport {
// Left edge (mm) of an amount by the length of its text, which sets it roughly flush
// right: 6 characters ("7,50 €") at 57, 7 at 55, 8 at 53, 9 at 51, 10 at 50, 11 at 49,
// any other length at 50.
double amountLeft(qsizetype textLength);
QString documentName(); // "Kassen-Auswertung"
} // namespace CashReport

// Prints the report "Kassen-Auswertung" as one document: title, date and time, a rule,
// one line per listed article (count, " x " and the name, the amount at the current
// price), a rule, the takings, the opening cash and the cash balance, and the version
// line. When stored values are not numbers, the affected amounts read "Fehler" and one
// line per problem follows the version line. Positions in millimetres; the page is as
// long as its content. `offPaper` receives a German description of each text that runs
// off the paper, where it is cut (a long article name, say).
PrintJobResult PrintCashReport(PagePrinter& printer, const SalesEvaluation& evaluation,
                               const ProgramInfo& program, const QDateTime& now,
                               QStringList* offPaper = nullptr);
