#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Clock;

// A folder that keeps printed documents as PDF files, each named with the time and the
// document's name ("2025-04-29_16-13-42-123_Bon 41.pdf"). Used when no printer is set up,
// and for a copy of every document the printer refused.
class PdfFolder
{
public:
    PdfFolder(QString folder, const Clock& clock);

    const QString& path() const { return m_folder; }

    // The full path of the new file; nullopt (and errorGerman) when it could not be
    // written. An existing file is never replaced.
    std::optional<QString> save(const QByteArray& pdf, const QString& documentName,
                                QString* errorGerman = nullptr) const;

private:
    QString m_folder;
    const Clock& m_clock;
};
