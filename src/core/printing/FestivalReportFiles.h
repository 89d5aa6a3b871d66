#pragma once

#include "core/sale/FestivalEvaluation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Makes the festival report from register folders and writes it as a PDF and a CSV file.
// The one road for the "Festival-Auswertung" button and the command line. Each file is
// replaced atomically (a power cut or a full stick leaves the old file or none, never
// half of one).
class FestivalReportFiles
{
public:
    struct Outcome
    {
        // No register was read, or a file could not be written: `error` says why.
        bool ok = false;
        QString error;
        QStringList written; // paths of the files written
        FestivalEvaluation evaluation;
    };

    // An empty path writes no file of that kind.
    static Outcome write(const QStringList& folders, const QString& pdfPath, const QString& csvPath,
                         const QDateTime& now);

    // What was written and counted, for the organiser (German, several lines).
    static QString summary(const Outcome& outcome);
};
