/*
 * Starts the web server as a separate program, looks once after a short wait whether it is still
 * running, and sends the stop command at the end. Whatever keeps it from running becomes one
 * notice for the cashier through cannotOrder(), under a single cause.
 */
#include "app/WebServerControl.h"

#include "app/AppServices.h"
#include "app/CashierMessages.h"
#include "platform/ProcessLauncher.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "web/WebServerCommand.h"

#include <unistd.h>

namespace {
// Begins with a space because it is appended to a finished sentence.
const QString kNoWebOrders = QStringLiteral(" Gäste können so nicht über das Internet bestellen.");
} // namespace

WebServerControl::WebServerControl(const AppServices& services, CashierMessages& messages)
    : m_services(services), m_messages(messages)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WebServerControl::checkStillRunning);
}

void WebServerControl::StartWebServer(SettingsFile& settings, int webServerStart)
{
    using namespace SettingKeys;
    // All five values come from one snapshot, so they belong to the same state of the settings.
    const IniDocument doc = settings.snapshot();
    const auto general = [&doc](const QString& key) { return doc.read(kGeneral, key); };
    const WebServerCommand::Start command = WebServerCommand::startCommand(
        m_services.program,
        {general(kWebServerForm), general(kWebServerPath), general(kWebServerExe),
         general(kWebServerParameters1), general(kWebServerParameters2)});
    // Only the value 1 starts the server; with any other value even an unusable command raises no
    // notice.
    if (webServerStart != 1 || !m_services.launcher)
        return;
    if (!command.canStart()) {
        cannotOrder(command.refusal);
        return;
    }
    const std::optional<qint64> started = m_services.launcher->startProgram(
        command.program, command.arguments, ProcessLauncher::WindowStyle::MinimizedWithFocus);
    if (!started) {
        cannotOrder(QStringLiteral("Der Webserver „%1“ konnte nicht gestartet werden (fehlt "
                                   "die Datei, oder ist sie nicht ausführbar?).")
                        .arg(command.program));
        return;
    }
    m_processId = *started;
    // A successful launch only proves that the process began; one that ends at once, for example
    // on an occupied port, is noticed by this delayed check.
    m_settle.start();
}

void WebServerControl::checkStillRunning()
{
    // The launcher needs no null check here, as the timer is started only after it launched the
    // server.
    if (m_processId > 0 && !m_services.launcher->isRunning(m_processId))
        cannotOrder(QStringLiteral("Der Webserver hat sich gleich nach dem Start wieder beendet. "
                                   "Vielleicht ist sein Port schon belegt, oder er darf ihn "
                                   "nicht öffnen (Port 80 nur mit Administratorrechten)."));
}

void WebServerControl::cannotOrder(const QString& why)
{
    m_messages.setNotice(kNotRunning, why + kNoWebOrders);
}

void WebServerControl::stop()
{
    // Stops a pending check first, which would otherwise report the intended end as a failure. The
    // stop command is sent whether or not this run started a server.
    m_settle.stop();
    if (m_services.launcher)
        m_services.launcher->start(WebServerCommand::stopCommand(::getuid()),
                                   ProcessLauncher::WindowStyle::MinimizedWithFocus);
}
