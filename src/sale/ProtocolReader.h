#pragma once

#include "platform/Regional.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Reads a sales protocol "Kassen-Protokoll_dd-mm-yy.txt" back: one entry per unit line
// (date;time;name;price). The ledger writes a name that holds ";" unchanged, so the
// date and time are the first two fields and the price the last; the name is all between.
// Windows-1252 with CR LF as the register writes it; UTF-8 (with or without a mark), a
// lone LF and a last line without its line end are read as well. A line that cannot be
// read is never counted silently: it goes to the problems with its file and line number.
class ProtocolReader
{
public:
    struct Entry
    {
        QDateTime when; // the wall-clock time as written (Qt::UTC, no zone applied)
        QString name;   // as stored
        QString price;  // as stored
        // The price as an amount; nullopt when it is not one (also listed as a problem).
        std::optional<Regional::Currency> amount;
    };
    struct Problem
    {
        QString file;
        int line = 0;
        QString why; // German
    };
    struct Result
    {
        std::vector<Entry> entries;
        std::vector<Problem> problems;
        // The file's length when it was read: where the next reading may go on.
        qint64 size = 0;
    };

    static const QString kFilePrefix; // "Kassen-Protokoll_"

    // Reads the file from byte `fromOffset` on (a start inside a line skips to the next
    // line). A file that cannot be read gives one problem.
    static Result read(const QString& path, qint64 fromOffset = 0);
    // The lines of `bytes`; line numbers count from `firstLineNumber`.
    static Result parse(const QByteArray& bytes, const QString& file, int firstLineNumber = 1);
    // The day in a protocol file's name; nullopt for any other name.
    static std::optional<QDate> dayOfFileName(const QString& fileName);
};
