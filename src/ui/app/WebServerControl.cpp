/*
 * StartWebServer() builds the command, then either takes over a server that already runs for the
 * same folder with the same command or ends the old ones and launches its own. Three timers drive
 * the rest: one polls until the ended servers are gone, one checks once after the launch, and one
 * keeps watching. m_processId is the server being watched, 0 when there is none; a failure becomes
 * a notice in the cashier's messages.
 */
#include "ui/app/WebServerControl.h"

#include "core/app/AppServices.h"
#include "core/app/CashierMessages.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString kNoWebOrders = QStringLiteral(" Gäste können so nicht über das Internet bestellen.");

QString samePath(const QString& path)
{
    // The canonical path is empty for a file that does not exist; the path is then compared as
    // given. Otherwise links and ".." are resolved, so two spellings of one file match.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
} // namespace

WebServerControl::WebServerControl(const AppServices& services, CashierMessages& messages)
    : m_services(services), m_messages(messages)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WebServerControl::checkRunning);
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &WebServerControl::checkRunning);
    m_endWait.setInterval(100);
    connect(&m_endWait, &QTimer::timeout, this, &WebServerControl::launchWhenEnded);
}

void WebServerControl::StartWebServer(const WebServerLaunch& s, int webServerStart)
{
    // These three are set before the early returns, because ownServers() and stop() need them even
    // when the register does not start the server itself.
    m_command = WebServerCommand::startCommand(m_services.program, s);
    m_folder = WebServerCommand::serverFolder(m_services.program, s);
    m_programFile = QFileInfo(s.programFile).fileName();
    if (webServerStart != 1 || !m_services.launcher)
        return;
    if (!m_command.canStart()) {
        cannotOrder(m_command.refusal);
        return;
    }
    // After a power cut of the register alone its web server still runs and serves.
    for (const ProcessLauncher::RunningProgram& running : ownServers()) {
        // The first server with our program and arguments is taken over. Every other one, a second
        // identical copy included, is told to end, and launchWhenEnded() waits for those where
        // end() succeeded.
        if (m_processId == 0 && startedAsWeWould(running))
            m_processId = running.id;
        else if (m_services.launcher->end(running.id))
            m_leftovers.push_back(running.id);
    }
    if (m_processId > 0) {
        m_watch.start();
        return;
    }
    // One started with other settings holds the port until it has ended.
    m_ending.start();
    // Called directly the first time: with no leftovers the launch happens at once, without
    // waiting for a timer tick.
    launchWhenEnded();
}

std::vector<ProcessLauncher::RunningProgram> WebServerControl::ownServers() const
{
    std::vector<ProcessLauncher::RunningProgram> own;
    // Without a folder no server can be told to be ours, so none is returned and none gets ended.
    if (!m_services.launcher || m_folder.isEmpty())
        return own;
    // The server may run under its usual name or under the file name from the settings. A name
    // that is the same in both is looked up once, or its processes would be listed twice.
    QStringList names{WebServerCommand::kProcessName};
    if (!m_programFile.isEmpty() && !names.contains(m_programFile))
        names << m_programFile;
    for (const QString& name : names)
        for (ProcessLauncher::RunningProgram& running : m_services.launcher->runningPrograms(name))
            if (WebServerCommand::serves(running.program, running.arguments, m_folder))
                own.push_back(std::move(running));
    return own;
}

bool WebServerControl::startedAsWeWould(const ProcessLauncher::RunningProgram& running) const
{
    return samePath(running.program) == samePath(m_command.program) &&
           running.arguments == m_command.arguments;
}

void WebServerControl::launchWhenEnded()
{
    std::erase_if(m_leftovers, [this](qint64 id) { return !m_services.launcher->isRunning(id); });
    // The wait is bounded: after kEndWaitMs the launch goes ahead even if a leftover still runs.
    if (!m_leftovers.empty() && m_ending.elapsed() < kEndWaitMs) {
        m_endWait.start();
        return;
    }
    m_endWait.stop();
    m_leftovers.clear();
    launch();
}

void WebServerControl::launch()
{
    const std::optional<qint64> started = m_services.launcher->startProgram(
        m_command.program, m_command.arguments, ProcessLauncher::WindowStyle::MinimizedWithFocus);
    if (!started) {
        cannotOrder(QStringLiteral("Der Webserver „%1“ konnte nicht gestartet werden (fehlt "
                                   "die Datei, oder ist sie nicht ausführbar?).")
                        .arg(m_command.program));
        return;
    }
    m_processId = *started;
    m_settle.start();
}

void WebServerControl::checkRunning()
{
    if (m_processId <= 0)
        return;
    if (m_services.launcher->isRunning(m_processId)) {
        // The first check that finds the server alive starts the regular watch. An active m_watch
        // therefore means that the server outlasted its start.
        if (!m_watch.isActive())
            m_watch.start();
        return;
    }
    // Another web server of this folder serves the guests (one started by hand): no alarm.
    const std::vector<ProcessLauncher::RunningProgram> own = ownServers();
    if (!own.empty()) {
        m_processId = own.front().id;
        m_watch.start();
        return;
    }
    // Has to be read before m_watch is stopped, as it decides which of the two messages the
    // cashier gets.
    const bool rightAfterStart = !m_watch.isActive();
    m_watch.stop();
    m_processId = 0;
    cannotOrder(rightAfterStart
                    ? QStringLiteral("Der Webserver hat sich gleich nach dem Start wieder beendet. "
                                     "Vielleicht ist sein Port schon belegt, oder er darf ihn "
                                     "nicht öffnen (Port 80 nur mit Administratorrechten).")
                    : QStringLiteral("Der Webserver läuft nicht mehr."));
}

void WebServerControl::cannotOrder(const QString& why)
{
    m_messages.setNotice(kNotRunning, why + kNoWebOrders);
}

void WebServerControl::stop()
{
    // The timers go first: a pending m_endWait would otherwise launch a new server after the old
    // ones were ended, and m_watch would report the intended end as a failure.
    m_settle.stop();
    m_watch.stop();
    m_endWait.stop();
    if (!m_services.launcher)
        return;
    std::vector<qint64> ids;
    // The one started here, unless its id has gone to another program meanwhile.
    if (m_processId > 0 && !m_command.program.isEmpty())
        for (const auto& running :
             m_services.launcher->runningPrograms(QFileInfo(m_command.program).fileName()))
            if (running.id == m_processId && startedAsWeWould(running))
                ids.push_back(running.id);
    // The server found above usually turns up here too; the check keeps its id from being ended
    // twice.
    for (const ProcessLauncher::RunningProgram& running : ownServers())
        if (std::find(ids.begin(), ids.end(), running.id) == ids.end())
            ids.push_back(running.id);
    for (qint64 id : ids)
        m_services.launcher->end(id);
    m_processId = 0;
}
