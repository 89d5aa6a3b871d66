#pragma once

#include <QByteArray>
#include <QDateTime>

class FestivalEvaluation;

// The festival report as an A4 PDF: the days covered and the totals, the registers with
// their takings and voucher numbers, what was not counted and why, the articles of all
// registers, a bar chart of the units sold per hour of each day (stacked by register),
// the articles of each register and the registers' day closes. Drawn without widgets
// (needs a QGuiApplication for its fonts, also the offscreen one).
namespace FestivalReportPdf {
// The PDF file's bytes; empty when Qt could not make the document.
QByteArray render(const FestivalEvaluation& evaluation, const QDateTime& made);
} // namespace FestivalReportPdf
