/*
 * Copies the protocol and close files into a folder with a provisional name on the target and
 * renames it as the last step. copy() checks the target, takes the list from sources(), copies
 * each file with copyFile(), syncs the folders and then renames. Every failure on the way leaves
 * through one lambda, which clears the provisional folder away and builds the message. So the
 * final name stands only for a copy whose files were all written.
 */
#include "core/checkout/RegisterBackup.h"

#include "base/os/FileError.h"
#include "base/os/Files.h"
#include "core/checkout/DayClose.h"
#include "core/checkout/SalesLedger.h"
#include "core/settings/RegisterName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {
const QString kIncomplete = QStringLiteral(" (unvollst\u00E4ndig)");

struct Source
{
    QString path;
    QString subfolder; // below the backup folder
};

// Lists the files with the subfolder each goes to. The listing does not descend into subfolders,
// so the closes need an entry of their own: with folders named Protokolle and Abschlüsse, the
// files go below "Protokolle" and "Protokolle/Abschlüsse".
std::vector<Source> sources(const ProgramInfo& program)
{
    std::vector<Source> all;
    const QString protocols = SalesLedger::protocolFolder(program.folder);
    const QString closes = DayClose::folder(program);
    const QString protocolName = QFileInfo(protocols).fileName();
    const QString closesName = protocolName + u'/' + QFileInfo(closes).fileName();
    for (const auto& [folder, below] : {std::pair{protocols, protocolName}, {closes, closesName}})
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
            if (!file.fileName().contains(QStringLiteral(".~"))) // a write in progress
                all.push_back({file.absoluteFilePath(), below});
    return all;
}

// Copies one file and syncs it; errno of the failure, or 0.
int copyFile(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return errno ? errno : EIO;
    QFile out(to);
    // NewOnly makes the open fail when the file already exists, so a copy never overwrites one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return errno ? errno : EIO;
    while (!in.atEnd()) {
        // At most 1 MiB (1 << 20 bytes) is held at a time, however large the file is. Each piece
        // is flushed, so a full drive shows at the piece that no longer fits.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return EIO;
        if (out.write(chunk) != chunk.size() || !out.flush())
            return errno ? errno : ENOSPC;
    }
    // flush() only hands the data to the system; fsync() waits until the drive has it, and may be
    // the first to report a write error.
    if (::fsync(out.handle()) != 0)
        return errno;
    return 0;
}
} // namespace

QString RegisterBackup::folderName(const QString& registerName, const QDateTime& now)
{
    // The time is written with a hyphen because FAT, common on sticks, allows no colon in names.
    // Both values go into one arg() call, so a "%2" inside the register name is not taken for a
    // placeholder.
    return QStringLiteral("TOVI-Kasse %1 %2")
        .arg(RegisterName::asFolderName(registerName),
             now.toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

QString RegisterBackup::startFolder()
{
    const QString user = qEnvironmentVariable("USER");
    // Without USER the first two paths would end in an empty name, so the loop then takes none and
    // the check below it tries /media.
    for (const QString& candidate :
         {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user,
          QStringLiteral("/media")})
        if (!user.isEmpty() && Files::folderExists(candidate))
            return candidate;
    return Files::folderExists(QStringLiteral("/media")) ? QStringLiteral("/media")
                                                         : QDir::homePath();
}

RegisterBackup::Result RegisterBackup::copy(const ProgramInfo& program, const QString& registerName,
                                            const QString& target, const QDateTime& now)
{
    Result result;
    QString name = folderName(registerName, now);
    // A second backup within the same minute gets " (2)" after its name, a third " (3)", so an
    // earlier backup is not touched.
    for (int n = 2; QFileInfo::exists(QDir(target).filePath(name)); ++n)
        name = folderName(registerName, now) + QStringLiteral(" (%1)").arg(n);
    const QString final = QDir(target).filePath(name);
    const QString partial = final + kIncomplete;
    // Also used before the provisional folder exists; it then counts as removed. The error arrives
    // as a value, so the cleanup cannot change the cause that the message names.
    const auto fail = [&](const QString& what, int error) {
        const bool removed = !QFileInfo::exists(partial) || QDir(partial).removeRecursively();
        Files::syncFolder(target);
        result.folder = removed ? QString() : partial;
        result.message =
            QStringLiteral("Die Sicherung ist NICHT vollst\u00E4ndig: %1 (%2).\n\n")
                .arg(what, FileError::german(error)) +
            (removed ? QStringLiteral("Auf dem Ziel ist nichts davon geblieben. Bitte Platz und "
                                      "Stick pr\u00FCfen und noch einmal sichern.")
                     : QStringLiteral("Der unvollst\u00E4ndige Ordner\n%1\nlie\u00DF sich nicht "
                                      "entfernen; er ist nicht zu gebrauchen. Bitte Stick "
                                      "pr\u00FCfen und noch einmal sichern.")
                           .arg(QDir::toNativeSeparators(partial)));
        return result;
    };
    if (!Files::folderExists(target))
        return fail(
            QStringLiteral("das Ziel %1 ist nicht da").arg(QDir::toNativeSeparators(target)),
            ENOENT);
    // A stick switched to read-only (its slider) is told as such, also to an administrator.
    if (!Files::isMarkedWritable(QDir(target).filePath(QStringLiteral("x"))))
        return fail(QStringLiteral("das Ziel ist schreibgeschützt"), EROFS);
    int error = 0;
    if (!Files::createFolderDurably(partial, &error))
        return fail(QStringLiteral("der Ordner auf dem Ziel l\u00E4sst sich nicht anlegen"), error);
    // The folders made so far: each is created once, when its first file comes, and all are synced
    // after the copying.
    QStringList madeFolders{partial};
    for (const Source& source : sources(program)) {
        const QString folder = QDir(partial).filePath(source.subfolder);
        if (!madeFolders.contains(folder)) {
            if (!Files::createFolderDurably(folder, &error))
                return fail(QStringLiteral("der Ordner %1 l\u00E4sst sich nicht anlegen")
                                .arg(source.subfolder),
                            error);
            madeFolders << folder;
        }
        const QString fileName = QFileInfo(source.path).fileName();
        if ((error = copyFile(source.path, QDir(folder).filePath(fileName))) != 0)
            return fail(QStringLiteral("%1 lie\u00DF sich nicht kopieren").arg(fileName), error);
        ++result.files;
    }
    // Syncing a file does not make its name in the folder durable. The folders are therefore
    // synced before the rename, or a power cut could leave a finished name with files missing
    // below it.
    for (const QString& folder : madeFolders)
        if (!Files::syncFolder(folder))
            return fail(QStringLiteral("der Stick nimmt nichts mehr an"), errno);
    // Both names lie in the same target folder, so this is a plain rename without copying. The new
    // name is durable only once the target folder itself is synced.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(final).constData()) !=
            0 ||
        !Files::syncFolder(target))
        return fail(QStringLiteral("der fertige Ordner l\u00E4sst sich nicht umbenennen"), errno);
    result.ok = true;
    result.folder = final;
    result.message = QStringLiteral("%1 Dateien (Protokolle und Tagesabschl\u00FCsse) sind "
                                    "gesichert in\n%2\n\nDer Stick kann jetzt abgemeldet und "
                                    "abgezogen werden.")
                         .arg(result.files)
                         .arg(QDir::toNativeSeparators(final));
    return result;
}
