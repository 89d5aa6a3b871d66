#pragma once

#include <QString>
#include <QStringList>

class PagePrinter;

// Whether what a document prints lands on the paper. A text that starts above the paper,
// ends below the longest page, or runs past the left or right edge of the printable area
// does not come out, or comes out cut; the documents name such elements so that the
// register can say what is missing on paper.
namespace PaperEdges {

// Whether `text` in the printer's current font, its top-left corner at (x, y), lies
// (partly) off the paper: above it, below the longest page, or with ink beyond the left
// or right edge of the printable area (`horizontal` false: only above or below).
bool isOffPaper(const PagePrinter& printer, double x, double y, const QString& text,
                bool horizontal = true);

// Prints `text` with its top-left corner at (x, y) in the printer's current font. With
// `offPaper` given and the text (partly) off the paper, appends `element` to it.
void printAt(PagePrinter& printer, double x, double y, const QString& text,
             QStringList* offPaper = nullptr, const QString& element = QString());

// Makes the printer's current font size smaller, where needed, until `text` fits between
// x and the right edge of the paper; never below kSmallestFitted points.
inline constexpr double kSmallestFitted = 5.0;
void shrinkToFit(PagePrinter& printer, double x, const QString& text);

// The rule of the receipt and the report, 47 asterisks in the printer's current font,
// shortened to what fits between x and the right edge on narrow paper.
QString rule(const PagePrinter& printer, double x);

// A text as an element description shows it: quoted, long ones shortened.
QString quoted(const QString& text);

} // namespace PaperEdges
