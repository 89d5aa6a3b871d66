#pragma once

#include <QFont>
#include <QString>
#include <utility>

// The fonts of printed documents. Measuring and rendering both resolve the font for a
// device of kDotsPerInch, with hinting off, so a width measured while laying out a
// document is the width that ends up on paper.
namespace PrintFont {

inline constexpr int kDotsPerInch = 1200;
inline constexpr double kDotsPerMm = kDotsPerInch / 25.4;
// Font sizes outside this range are brought into it (QFont refuses sizes <= 0, and huge
// sizes only produce pages of nothing).
inline constexpr double kSmallestPoints = 0.5;
inline constexpr double kLargestPoints = 500.0;

double clampedPoints(double points);

QFont font(const QString& family, double points, bool bold);

// Widths and heights in millimetres.
double textWidth(const QFont& font, const QString& text);
// Left and right end of the ink of the text, from its start; a glyph's side bearings make
// them differ a little from 0 and textWidth().
std::pair<double, double> inkSpan(const QFont& font, const QString& text);
double ascent(const QFont& font);
double height(const QFont& font); // ascent + descent

} // namespace PrintFont
