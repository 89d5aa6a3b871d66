#include "app/WebServerControl.h"

#include "app/AppServices.h"
#include "platform/ProcessLauncher.h"
#include "platform/UserPrompts.h"
#include "platform/WindowHelpers.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "web/WebServerCommand.h"

#include <unistd.h>

namespace {
const QString kNoWebOrders = QStringLiteral(
    "\n\nGäste können so nicht über das Internet bestellen. Die Kasse arbeitet normal weiter; "
    "Bestellungen, die im Ordner „Bestellungen“ ankommen, werden weiter gedruckt.");
} // namespace

WebServerControl::WebServerControl(QWidget* window, const AppServices& services)
    : m_window(window), m_services(services)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WebServerControl::checkStillRunning);
}

void WebServerControl::StartWebServer(SettingsFile& settings, int webServerStart)
{
    using namespace SettingKeys;
    const IniDocument doc = settings.snapshot();
    const auto general = [&doc](const QString& key) { return doc.read(kGeneral, key); };
    const WebServerCommand::Start command = WebServerCommand::startCommand(
        m_services.program,
        {general(kWebServerForm), general(kWebServerPath), general(kWebServerExe),
         general(kWebServerParameters1), general(kWebServerParameters2)});
    if (webServerStart != 1 || !m_services.launcher)
        return;
    if (!command.canStart()) {
        tell(command.refusal);
        return;
    }
    const std::optional<qint64> started = m_services.launcher->startProgram(
        command.program, command.arguments, ProcessLauncher::WindowStyle::MinimizedWithFocus);
    if (!started) {
        tell(QStringLiteral("Der Webserver „%1“ konnte nicht gestartet werden (fehlt die "
                            "Datei, oder ist sie nicht ausführbar?).")
                 .arg(command.program));
        return;
    }
    m_processId = *started;
    m_settle.start();
}

void WebServerControl::checkStillRunning()
{
    if (m_processId > 0 && !m_services.launcher->isRunning(m_processId))
        tell(QStringLiteral("Der Webserver hat sich gleich nach dem Start wieder beendet. "
                            "Vielleicht ist sein Port schon belegt, oder er darf ihn nicht "
                            "öffnen (Port 80 nur mit Administratorrechten)."));
}

void WebServerControl::stop()
{
    m_settle.stop();
    if (m_services.launcher)
        m_services.launcher->start(WebServerCommand::stopCommand(::getuid()),
                                   ProcessLauncher::WindowStyle::MinimizedWithFocus);
}

void WebServerControl::tell(const QString& text)
{
    // After start-up has finished, over the shown window: the register is ready meanwhile.
    QTimer::singleShot(0, this, [this, text] {
        if (m_services.prompts)
            m_services.prompts->warn(m_window, WindowHelpers::messageTitle(), text + kNoWebOrders);
    });
}
