/*
 * Writes each PDF into a file named from the clock's time and a cleaned document name. save()
 * creates the folder, looks for a free name and writes through QSaveFile, so the final name
 * appears only once the content is complete. Failures share one lambda, which fills the error text
 * if the caller wants it.
 */
#include "core/printers/PdfFolder.h"

#include "core/os/Clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
constexpr int kLongestNamePart = 60;

// Keeps letters, digits, spaces, "-" and "_"; anything else (path separators, dots,
// control characters) becomes "_".
QString safeNamePart(const QString& documentName)
{
    // "Bon 4/1.pdf" becomes "Bon 4_1_pdf"; the cut to 60 characters comes before the trimming.
    QString out;
    for (const QChar c : documentName.left(kLongestNamePart)) {
        const bool keep = c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_';
        out += keep ? c : QChar(u'_');
    }
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("Druck") : out;
}
} // namespace

PdfFolder::PdfFolder(QString folder, const Clock& clock)
    : m_folder(std::move(folder)), m_clock(clock)
{
}

std::optional<QString> PdfFolder::save(const QByteArray& pdf, const QString& documentName,
                                       QString* errorGerman) const
{
    const auto fail = [&](const QString& detail) -> std::optional<QString> {
        if (errorGerman)
            *errorGerman = QStringLiteral("„%1“ konnte nicht im Ordner „%2“ gespeichert werden: %3")
                               .arg(documentName, QDir::toNativeSeparators(m_folder), detail);
        return std::nullopt;
    };
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("Der Ordner lässt sich nicht anlegen."));
    const QString stem = m_clock.now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz_")) +
                         safeNamePart(documentName);
    QString path = QDir(m_folder).filePath(stem + QStringLiteral(".pdf"));
    // A taken name gets a suffix counting from 2: "_2.pdf", then "_3.pdf".
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(m_folder).filePath(stem + QStringLiteral("_%1.pdf").arg(n));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // After a short write commit() is not reached, and QSaveFile discards its temporary file when
    // destroyed.
    if (file.write(pdf) != pdf.size() || !file.commit())
        return fail(file.errorString());
    return path;
}
