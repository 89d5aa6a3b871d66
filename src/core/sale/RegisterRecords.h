#pragma once

#include "core/sale/ProtocolReader.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What one register's program folder (or a copy of it on a stick) holds for the festival
// report: its name, the voucher number it last handed out, the leading rows of its day
// closes and every sold unit of its sales protocols, with what could not be read.
//
// The folder may be the program folder itself or its "Protokolle" folder. Nothing in it
// is changed and no lock is taken: a register may still be selling.
struct RegisterRecords
{
    // The leading rows of one day close ("Protokolle/Abschlüsse/Abschluss_NNNN.csv").
    struct Close
    {
        int number = 0;
        QString from; // as written, dd.MM.yyyy HH:mm:ss
        QString to;
        std::optional<qint64> firstVoucher; // none when no voucher was handed out
        std::optional<qint64> lastVoucher;
        QString file;
    };

    // One sales protocol file, kept as bytes so that copies of one register can be found.
    struct Protocol
    {
        QString fileName; // "Kassen-Protokoll_29-04-25.txt"
        QByteArray bytes;
    };

    QString folder;          // the program folder, absolute
    QString canonicalFolder; // with links resolved, to find a folder given twice
    QString name;            // "Kassenname", or the folder's name when that is empty
    bool namedAfterFolder = false;
    QString voucherNumber; // ID of the settings file as stored (the last voucher's number)
    QList<Close> closes;   // by number
    QList<Protocol> protocols;
    std::vector<ProtocolReader::Entry> entries;
    std::vector<ProtocolReader::Problem> problems;

    // Reads the folder; nullopt with a German reason in `why` when it is not a register's
    // folder at all (missing, or neither a settings file nor "Protokolle" in it).
    static std::optional<RegisterRecords> read(const QString& folder, QString* why);
    // The program folder a chosen folder stands for (itself, or the one above its
    // "Protokolle"); nullopt with the reason in `why` as for read().
    static std::optional<QString> programFolderOf(const QString& folder, QString* why);

    // The leading rows of a day close's CSV ("Abschluss;n", "Von;…", "Bis;…",
    // "Bons;first;last"); nullopt when the file does not begin with "Abschluss;n".
    static std::optional<Close> readCloseRows(const QByteArray& csv);
    // Splits one CSV row at ";" with fields quoted by double quotes ("" inside a quote).
    static QStringList splitCsvRow(QStringView row);
};
