#pragma once

#include "base/os/ProgramInfo.h"

#include <QString>
#include <QStringList>

class Clock;
class QWidget;
class UserPrompts;

// What the button "Festival-Auswertung" of "Auswertung" does: the organiser chooses the
// registers' folders one after another (the program folders, or copies of them on
// sticks), then where the report goes; the PDF and a CSV file of the same name beside
// it are written, and a box says what was written and what was not counted.
class FestivalReportCommand
{
public:
    FestivalReportCommand(const ProgramInfo& program, const Clock& clock, UserPrompts& prompts,
                          QWidget* parent = nullptr);

    // The whole conversation; false when the organiser cancelled or nothing was written.
    bool run();

    // "…/Festival-Auswertung.pdf" -> "…/Festival-Auswertung.csv"; a name typed without
    // ".pdf" gets it.
    static QString pdfPathOf(const QString& chosen);
    static QString csvPathOf(const QString& pdfPath);

private:
    QStringList chooseFolders();

    ProgramInfo m_program;
    const Clock& m_clock;
    UserPrompts& m_prompts;
    QWidget* m_parent;
};
