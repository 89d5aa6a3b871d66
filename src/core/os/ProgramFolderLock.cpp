#include "core/os/ProgramFolderLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {
const QByteArray kShowRequest = "zeigen\n";
const QByteArray kShownAnswer = "gezeigt\n";
} // namespace

ProgramFolderLock::ProgramFolderLock(const ProgramInfo& program, QObject* parent)
    : QObject(parent), m_serverName(serverName(program)),
      m_lock(program.pathOf(QStringLiteral("TOVI-Kasse.lock")))
{
    connect(&m_server, &QLocalServer::newConnection, this, &ProgramFolderLock::answerNextStart);
}

ProgramFolderLock::~ProgramFolderLock() = default;

QString ProgramFolderLock::serverName(const ProgramInfo& program)
{
    const QByteArray folder = QDir(program.folder).canonicalPath().toUtf8();
    const QByteArray hash =
        QCryptographicHash::hash(folder.isEmpty() ? program.folder.toUtf8() : folder,
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QStringLiteral("TOVI-Kasse-") + QString::fromLatin1(hash);
}

ProgramFolderLock::Result ProgramFolderLock::acquire()
{
    // A new program folder is made here already; start-up would make it with its
    // working folders anyway.
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    // A lock is taken over when its process is gone, or when it is older than the stale
    // time and no process holds the kernel lock on it (Qt checks both): so a register
    // that runs for hours keeps its lock.
    if (!m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError) {
        // After a power cut the new register may get the process id the file names.
        qint64 pid = 0;
        QString host;
        QString app;
        if (m_lock.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
            m_lock.removeStaleLockFile())
            m_lock.tryLock(0);
    }
    if (m_lock.isLocked()) {
        listen();
        return Result::Acquired;
    }
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother
                                                        : Result::Unavailable;
}

void ProgramFolderLock::listen()
{
#ifdef Q_OS_LINUX
    // An abstract socket leaves no file behind when the register is killed.
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
    QLocalServer::removeServer(m_serverName); // a socket file left by a crash
#endif
    m_server.listen(m_serverName);
}

void ProgramFolderLock::answerNextStart()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kShowRequest) {
                emit showRequested();
                socket->write(kShownAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool ProgramFolderLock::askHolderToShow(int timeoutMs)
{
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer == kShownAnswer;
}

QString ProgramFolderLock::alreadyRunningMessage(const ProgramInfo& program, bool holderShown)
{
    QString text = QStringLiteral("Die Kasse l\u00E4uft bereits.\n\nIn diesem Programmordner ist "
                                  "schon eine Kasse ge\u00F6ffnet:\n%1\n\nZwei Kassen auf "
                                  "denselben Einstellungen w\u00FCrden dieselben Bonnummern "
                                  "vergeben und sich gegenseitig die Z\u00E4hler "
                                  "\u00FCberschreiben. Bitte an der ge\u00F6ffneten Kasse "
                                  "weiterarbeiten.")
                       .arg(QDir::toNativeSeparators(program.folder));
    if (holderShown)
        text += QStringLiteral("\n\nIhr Fenster wurde nach vorne geholt.");
    return text;
}
