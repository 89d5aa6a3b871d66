#pragma once

#include "base/settings/StoredValue.h"
#include "core/printers/PrintJob.h"

#include <QImage>
#include <QString>
#include <QStringList>

class PagePrinter;

// A guest's web order on paper, one document: the receipt picture, the order's lines
// unchanged at left 10 mm, top 17 + 5·k mm (Arial 12), and "Ende der Bestellung" 8 mm
// below the last line. A repeat (an order that may have come out already before a crash)
// carries kRepeatMark in bold above its first line and " (Wiederholung)" in its title.
namespace PrintOrder {

inline constexpr double kLeft = 10;
inline constexpr double kFirstTop = 17;
inline constexpr double kLineStep = 5;
inline constexpr double kEndGap = 8;
inline constexpr double kFontPoints = 12;
inline const QString kEndLine = QStringLiteral("Ende der Bestellung");
inline const QString kRepeatMark = QStringLiteral("Wiederholung - evtl. schon gedruckt");

// The job title: "Bestellung " and the order's name, shortened and limited to characters
// every print system takes.
QString documentName(const QString& orderName, bool repeat);

// A missing picture leaves its area blank; the order itself is printed all the same.
// `offPaper` receives a German description of each line that runs off the paper (wider
// than the paper, or below the longest page); it is cut there.
PrintJobResult print(PagePrinter& printer, const QStringList& lines, const QImage& picture,
                     const StoredNumber& rollWidthSetting, const QString& orderName, bool repeat,
                     QStringList* offPaper = nullptr);

} // namespace PrintOrder
