/*
 * Maps an errno value to a short German phrase through one switch, grouping codes that call for
 * the same words, and leaves the rest to the C library.
 */
#include "base/os/FileError.h"

#include <cerrno>
#include <cstring>

QString FileError::german(int errorNumber)
{
    switch (errorNumber) {
    // 0 carries no system error; Files::replaceAtomically() reports it when its permission check
    // refuses the file.
    case 0:
        return QStringLiteral("Ursache unbekannt");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("der Datentr\u00E4ger ist voll");
    case EFBIG:
        return QStringLiteral("die Datei ist zu gro\u00DF f\u00FCr den Datentr\u00E4ger");
    case EROFS:
        return QStringLiteral("der Datentr\u00E4ger ist schreibgesch\u00FCtzt");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibrechte");
    case ENOENT:
        return QStringLiteral("der Ordner fehlt");
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("an seiner Stelle liegt eine Datei");
    case EISDIR:
        return QStringLiteral("an ihrer Stelle liegt ein Ordner");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datentr\u00E4gers");
    case ENODEV:
    case ENXIO:
    case ESTALE:
        return QStringLiteral("der Datentr\u00E4ger ist nicht mehr da");
    // strerror() follows the C library's locale, so these words need not be German.
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}
