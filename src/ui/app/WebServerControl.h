#pragma once

#include "core/os/ProcessLauncher.h"
#include "core/web/WebServerCommand.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

struct AppServices;
class CashierMessages;
class SettingsFile;

// Starts the external web server when the register starts (StartWebServer) and ends it
// at every exit. It ends only what belongs to this register, each by its process id: the
// web server it started, and one that serves this program folder's web server folder
// (left running when the register alone lost its power). Such a one found at the start is
// kept when it was started as this register would start it, else ended and started afresh.
// While guests cannot order (no command, no start, the web server ended), the status line
// says so; the register works on without web orders in any case.
class WebServerControl : public QObject
{
    Q_OBJECT

public:
    // How long a started web server must keep running to count as started.
    static constexpr int kSettleMs = 3000;
    // How often the running web server is looked after.
    static constexpr int kWatchMs = 5000;
    // How long a web server ended at the start may take before the new one starts anyway.
    static constexpr int kEndWaitMs = 3000;
    // The status line's cause while guests cannot order.
    inline static const QString kNotRunning = QStringLiteral("web-server-not-running");

    WebServerControl(const AppServices& services, CashierMessages& messages);

    // Reads the command settings from the file; starts when `webServerStart` (WSStart,
    // as loaded by the main window) is 1.
    void StartWebServer(const WebServerLaunch& settings, int webServerStart);
    // Ends this register's web servers, whatever WSStart holds.
    void stop();

    // The process id of the web server this register runs (started or kept); 0 for none.
    qint64 processId() const { return m_processId; }

private:
    // Running web servers of this user that serve this program folder.
    std::vector<ProcessLauncher::RunningProgram> ownServers() const;
    bool startedAsWeWould(const ProcessLauncher::RunningProgram& running) const;
    void launchWhenEnded();
    void launch();
    void checkRunning();
    void cannotOrder(const QString& why);

    const AppServices& m_services;
    CashierMessages& m_messages;
    WebServerCommand::Start m_command;
    QString m_programFile;
    QString m_folder;
    QTimer m_settle;
    QTimer m_watch;
    QTimer m_endWait;
    QElapsedTimer m_ending;
    std::vector<qint64> m_leftovers;
    qint64 m_processId = 0;
};
