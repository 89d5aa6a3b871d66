#pragma once

#include "base/os/Regional.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Reads a day's sales protocol ("Kassen-Protokoll_dd-mm-yy.txt") back into its sold units.
//
// The ledger writes one line per unit: date;time;name;price, Windows-1252, CR LF, nothing
// quoted. A name may itself hold ";", so the date and time are the first two fields, the
// price is the last and the name is everything between. Files that went through an
// editor or another machine are read as well: UTF-8 with or without a byte-order mark,
// UTF-16 with a mark, LF line ends, a last line without its line end. A lone CR is no line
// end: the line that holds it is told as unreadable, never split or guessed.
//
// Nothing is guessed: a line whose date or time cannot be read becomes a problem (file,
// line number, why) and no entry; one whose price is not an amount becomes a problem and
// an entry without an amount, so that no caller counts its money by accident. A
// file of unknown encoding (zero bytes without a UTF-16 mark) gives one problem and no
// entries. Empty lines are skipped; they hold no sale.
class ProtocolReader
{
public:
    struct Entry
    {
        // The wall-clock time as written (Qt::UTC, no zone applied: local time would ask
        // the zone database for every line, and the day and hour are what count).
        QDateTime when;
        QString name;  // the article's name as stored
        QString price; // the price text as stored
        // The price read with the register's money rules, exactly as the ledger added it
        // to the takings (ten-thousandths of a euro); nullopt when the text is not an
        // amount; the line is then also one of the problems and must not be counted.
        std::optional<Regional::Currency> amount;
        std::int64_t cents = 0; // the amount in cents, half a cent away from zero; 0 without
        int line = 0;           // 1-based line number in its file
    };

    struct Problem
    {
        QString file; // as given to parse(); read() gives the file's name
        int line = 0; // 1-based; 0 for the file as a whole
        QString why;  // German, for the organiser
    };

    struct Result
    {
        std::vector<Entry> entries;
        std::vector<Problem> problems;
        // The file's length when it was read: where the next reading may go on.
        qint64 size = 0;
    };

    static const QString kFilePrefix; // "Kassen-Protokoll_"

    // Reads the file from byte `fromOffset` on (a start inside a line goes on at the next
    // line). A file that cannot be read gives one problem.
    static Result read(const QString& path, qint64 fromOffset = 0);
    // The lines of `bytes`; `file` names them in problems; line numbers count from
    // `firstLineNumber`.
    static Result parse(const QByteArray& bytes, const QString& file, int firstLineNumber = 1);

    // The day in a sales protocol's file name ("Kassen-Protokoll_29-04-25.txt" -> 29.04.2025),
    // nullopt for any other name.
    static std::optional<QDate> dayOfFileName(const QString& fileName);
    // The sales protocols of a "Protokolle" folder, oldest day first (full paths).
    static QStringList salesProtocols(const QString& protocolFolder);

    // One problem as one line of text: "file, Zeile n: why" (or "file: why").
    static QString describe(const Problem& problem);
};
