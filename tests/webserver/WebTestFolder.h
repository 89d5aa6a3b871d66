/*
 * Sets up a throwaway program folder on disk and reads back the orders written into it. The
 * constructor makes both subfolders and stores the default settings; a test that needs others
 * changes single lines of defaultSettings and writes the whole file again. The folder is deleted
 * with the object, so whatever works in it has to be gone before.
 */
#pragma once

#include "base/os/Windows1252.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A register's program folder for the web server tests: a settings file with a few
// articles, the folder "Bestellungen" and the web server's root "Webservice".
//   slot 1  "Bier"        2,50   #FF8040      slot 19 "Bratwurst"             3,5
//   slot 2  "Cola"        2,     FFFF80       slot 20 "Pommes <rot> & \"weiß\""  3,
//   slot 3  hidden ("0"), slot 4 hidden (empty), slot 5 price "gratis" (not a number)
class WebTestFolder
{
public:
    WebTestFolder()
    {
        QDir(path()).mkdir(QStringLiteral("Bestellungen"));
        QDir(path()).mkdir(QStringLiteral("Webservice"));
        writeSettings(defaultSettings());
    }

    QString path() const { return m_dir.path(); }
    QString root() const { return path() + QStringLiteral("/Webservice"); }
    QString orderFolder() const { return path() + QStringLiteral("/Bestellungen"); }
    QString settingsFile() const { return path() + QStringLiteral("/TOVI-Kasse.ini"); }

    static QStringList defaultSettings()
    {
        // Tests find lines by their exact text with indexOf and insert keys at index 1, right
        // after [Tasten]. A changed text or another first section would break them.
        return {QStringLiteral("[Tasten]"),
                QStringLiteral("TN1=Bier"),
                QStringLiteral("TN2=Cola"),
                QStringLiteral("TN3=Versteckt"),
                QStringLiteral("TN4=Leer"),
                QStringLiteral("TN5=Gratis"),
                QStringLiteral("TN19=Bratwurst"),
                QStringLiteral("TN20=Pommes <rot> & \"weiß\""),
                QStringLiteral("TP1=2,50"),
                QStringLiteral("TP2=2,"),
                QStringLiteral("TP3=0"),
                QStringLiteral("TP4="),
                QStringLiteral("TP5=gratis"),
                QStringLiteral("TP19=3,5"),
                QStringLiteral("TP20=3,"),
                QStringLiteral("[General]"),
                QStringLiteral("TaEbene1=Getränke"),
                QStringLiteral("TaEbene2=Essen"),
                QStringLiteral("[WebColor]"),
                QStringLiteral("WCol1=#FF8040"),
                QStringLiteral("WCol2=FFFF80"),
                QStringLiteral("WCol19=#004080"),
                QStringLiteral("WCol20=nonsense")};
    }

    void writeSettings(const QStringList& lines) const
    {
        QFile file(settingsFile());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Windows-1252 stores the ä of "Getränke" and the ß of "weiß" as one byte each. The join
        // leaves the last line without an end, so one is added.
        file.write(
            Windows1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    QStringList orderFiles() const
    {
        // The desk keeps its counter file in the same folder; the name filter leaves it out of the
        // orders.
        return QDir(orderFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }

    QByteArray orderBytes(const QString& name) const
    {
        QFile file(QDir(orderFolder()).filePath(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QTemporaryDir m_dir;
};
