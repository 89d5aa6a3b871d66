#pragma once

#include "platform/Regional.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Reads a day's sales protocol ("Kassen-Protokoll_dd-mm-yy.txt") back into its sold units.
//
// The ledger writes one line per unit: date;time;name;price, Windows-1252, CR LF, nothing
// quoted. A name may itself hold ";", so the date and time are the first two fields, the
// price is the last and the name is everything between. Files that went through an
// editor or another machine are read as well: UTF-8 with or without a byte-order mark,
// UTF-16 with a mark, LF or CR line ends, a last line without its line end.
//
// Nothing is guessed: a line whose date, time or price cannot be read becomes a problem
// (file, line number, why) and is not an entry, so no caller can count it by accident. A
// file of unknown encoding (zero bytes without a UTF-16 mark) gives one problem and no
// entries. Empty lines are skipped; they hold no sale.
class ProtocolReader
{
public:
    struct Entry
    {
        QDateTime when; // local date and time of the line
        QString name;   // the article's name as stored
        QString price;  // the price text as stored
        // The price read with the register's money rules, exactly as the ledger added it
        // to the takings (ten-thousandths of a euro).
        Regional::Currency amount;
        std::int64_t cents = 0; // amount in cents, half a cent away from zero
        int line = 0;           // 1-based line number in its file
    };

    struct Problem
    {
        QString file; // the path as given to the reader
        int line = 0; // 1-based; 0 for the file as a whole
        QString why;  // German, for the organiser
    };

    struct Contents
    {
        QList<Entry> entries;
        QList<Problem> problems;
    };

    // Reads the file; a file that cannot be opened or read gives one problem.
    static Contents readFile(const QString& path);
    // Reads protocol bytes; `file` names them in problems.
    static Contents parse(const QByteArray& bytes, const QString& file);

    // The day in a sales protocol's file name ("Kassen-Protokoll_29-04-25.txt" -> 29.04.2025),
    // nullopt for any other name.
    static std::optional<QDate> dayOfFileName(const QString& fileName);
    // The sales protocols of a "Protokolle" folder, oldest day first (full paths).
    static QStringList salesProtocols(const QString& protocolFolder);

    // One problem as one line of text: "file, Zeile n: why" (or "file: why").
    static QString describe(const Problem& problem);
};
