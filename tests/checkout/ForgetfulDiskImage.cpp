/*
 * Turns the journal back into a folder tree: the root is wiped, then rebuilt by a recursive walk
 * that reads one listing per folder. Listings decide which names exist; content files, found by
 * key, supply the bytes. One map of keys serves the whole walk, so hard links are recognised
 * across folders. A failure ends the walk at once, with the root partly rebuilt and the journal
 * kept.
 */
#include "ForgetfulDiskImage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <unistd.h>

namespace {
// Must match hex() in ForgetfulDisk.cpp, lowercase digits included: "a/b" gives "d-612f62", the
// root just "d-".
QString listingName(const QString& relative)
{
    return QStringLiteral("d-") + QString::fromLatin1(relative.toUtf8().toHex());
}

// Files already rebuilt, by journal key: a second name of the same file (a hard link)
// becomes a link again, as the disk holds it.
using Rebuilt = QHash<QByteArray, QString>;

bool rebuildFolder(const QString& root, const QString& relative, const QDir& journal,
                   Rebuilt& rebuilt, QString* error)
{
    const QString target = relative.isEmpty() ? root : root + u'/' + relative;
    QFile listing(journal.filePath(QStringLiteral("dirs/") + listingName(relative)));
    if (!listing.exists())
        return true; // never synced: its entries are lost
    if (!listing.open(QIODevice::ReadOnly)) {
        *error = listing.errorString();
        return false;
    }
    for (const QByteArray& line : listing.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // A tab inside a file name gives a fourth field, so such a line is refused too.
        if (fields.size() != 3) {
            *error = QStringLiteral("bad journal line: ") + QString::fromUtf8(line);
            return false;
        }
        const QString name = QString::fromUtf8(fields[2]);
        const QString path = target + u'/' + name;
        // The folder is made before its own listing is looked up, so a subfolder whose name was
        // synced but whose entries were not comes back empty.
        if (fields[0] == "d") {
            if (!QDir().mkpath(path) ||
                !rebuildFolder(root, relative.isEmpty() ? name : relative + u'/' + name, journal,
                               rebuilt, error))
                return false;
            continue;
        }
        if (const auto first = rebuilt.constFind(fields[1]); first != rebuilt.cend()) {
            if (::link(QFile::encodeName(*first).constData(),
                       QFile::encodeName(path).constData()) != 0) {
                *error = QStringLiteral("cannot link ") + path;
                return false;
            }
            continue;
        }
        rebuilt.insert(fields[1], path);
        // Data that was never synced is gone: the file is empty.
        QFile content(journal.filePath(QStringLiteral("content/") + QString::fromUtf8(fields[1])));
        const QByteArray bytes =
            content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray();
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size()) {
            *error = out.errorString();
            return false;
        }
    }
    return true;
}
} // namespace

bool ForgetfulDiskImage::rebuild(const QString& root, const QString& journal, QString* error)
{
    const QDir journalDir(journal);
    // Checked before anything is deleted, so a journal without a root listing leaves the folder
    // untouched.
    if (!QFile::exists(journalDir.filePath(QStringLiteral("dirs/") + listingName(QString())))) {
        *error = QStringLiteral("the journal has no listing of the root; was the layer loaded?");
        return false;
    }
    QDir rootDir(root);
    if (!rootDir.removeRecursively() || !QDir().mkpath(root)) {
        *error = QStringLiteral("cannot empty ") + root;
        return false;
    }
    Rebuilt rebuilt;
    if (!rebuildFolder(root, QString(), journalDir, rebuilt, error))
        return false;
    QDir(journal).removeRecursively();
    // The layer creates content and dirs with a plain mkdir, which needs the journal folder to
    // exist.
    return QDir().mkpath(journal);
}
