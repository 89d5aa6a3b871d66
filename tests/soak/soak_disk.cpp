// The festival soak's side of the forgetful disk (tests/checkout/ForgetfulDisk.cpp), which
// the register and its web server share with one journal:
//
//   soak_disk rebuild ROOT JOURNAL         a power cut of the whole machine: everything
//                                          below ROOT as the disk holds it after the cut
//   soak_disk restore ROOT JOURNAL NAME... a cut of one process while the other runs on:
//                                          only the named files (with the temporary files
//                                          of their writes) or folders go back to what was
//                                          synced; the journal stays for the survivor
#include "checkout/ForgetfulDiskImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

// The synced entries (name → content key) of a folder below the root; false when the
// journal never saw the folder synced.
bool syncedFiles(const QString& journal, const QString& relative, QHash<QString, QString>* files)
{
    QFile listing(journal + QStringLiteral("/dirs/d-") +
                  QString::fromLatin1(relative.toUtf8().toHex()));
    if (!listing.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : listing.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == "f")
            files->insert(QString::fromUtf8(fields[2]), QString::fromUtf8(fields[1]));
    }
    return true;
}

// Puts the files of `relative` (a folder below root) whose names start with `prefix` back
// to their synced state: unsynced ones go, synced ones get their synced content.
bool restore(const QString& root, const QString& journal, const QString& relative,
             const QString& prefix)
{
    QHash<QString, QString> synced;
    if (!syncedFiles(journal, relative, &synced)) {
        std::fprintf(stderr, "the journal has no listing of '%s'\n", qPrintable(relative));
        return false;
    }
    const QDir folder(relative.isEmpty() ? root : root + u'/' + relative);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(prefix) && !QFile::remove(folder.filePath(name)))
            return false;
    for (auto it = synced.cbegin(); it != synced.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        QFile content(journal + QStringLiteral("/content/") + it.value());
        const QByteArray bytes =
            content.open(QIODevice::ReadOnly) ? content.readAll() : QByteArray();
        QFile out(folder.filePath(it.key()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: soak_disk rebuild ROOT JOURNAL | restore ROOT JOURNAL NAME...\n");
        return 2;
    }
    const QString root = QFileInfo(args[1]).canonicalFilePath();
    const QString journal = args[2];
    if (args[0] == u"rebuild") {
        QString error;
        if (!ForgetfulDiskImage::rebuild(root, journal, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    for (const QString& name : args.mid(3)) {
        const bool folder = QFileInfo(root + u'/' + name).isDir();
        const QString parent = QFileInfo(name).path();
        const QString relative = folder ? name : parent == u"." ? QString() : parent;
        const QString prefix = folder ? QString() : QFileInfo(name).fileName();
        if (!restore(root, journal, relative, prefix))
            return 1;
    }
    return 0;
}
