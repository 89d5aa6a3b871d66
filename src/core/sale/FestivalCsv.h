#pragma once

#include <QByteArray>
#include <QDateTime>

class FestivalEvaluation;

// The festival report for the treasurer's spreadsheet: UTF-8 with a byte-order mark,
// CR LF, ";" between fields, decimal comma without grouping and without "€", dates as
// dd.MM.yyyy, so that a German spreadsheet opens it as numbers and dates without asking.
// Blocks (registers, articles, articles per register, units per hour, day closes,
// problems) follow one another, each with its own heading row, an empty row between.
//
// A field is quoted only where it holds ";", a quote or a line break. Texts from the
// registers' files that a spreadsheet would take for a formula (beginning with "=", "+",
// "-", "@") get a leading apostrophe; amounts and numbers are never texts.
namespace FestivalCsv {
QByteArray bytes(const FestivalEvaluation& evaluation, const QDateTime& made);
} // namespace FestivalCsv
