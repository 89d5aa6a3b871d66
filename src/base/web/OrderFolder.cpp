#include "base/web/OrderFolder.h"

#include "base/os/Files.h"
#include "base/os/ProgramInfo.h"
#include "base/settings/WorkingFolders.h"

#include <QDir>

namespace OrderFolder {

QString path(const ProgramInfo& program)
{
    return program.pathOf(WorkingFolders::kOrders);
}

bool isOrderFileName(const QString& fileName)
{
    return !fileName.startsWith(u'.') && fileName.size() > 4 &&
           fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) &&
           !fileName.contains(u'/') && !fileName.contains(u'\\');
}

bool writeOrder(const QString& folder, const QString& fileName, const QByteArray& bytes)
{
    if (!isOrderFileName(fileName))
        return false;
    const QString target = QDir(folder).filePath(fileName);
    if (Files::fileExists(target))
        return false;
    // The temporary file is "<name>.XXXXXX": it does not end in ".txt", so the inbox
    // never takes it, and the rename makes the whole order appear at once.
    return Files::replaceAtomically(target, bytes);
}

} // namespace OrderFolder
