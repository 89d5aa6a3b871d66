/*
 * The settings dialog opens directly when no password is set, and otherwise only after the
 * password prompt was accepted. In between, a stored password that still needs upgrading is
 * replaced by the hash of what was just typed. All windows are shown modally through the prompts
 * from AppServices, so the steps run strictly one after another.
 */
#include "ui/app/SettingsAccess.h"

#include "base/settings/IniWriteError.h"
#include "base/settings/RegisterFile.h"
#include "base/settings/RegisterSettings.h"
#include "core/settings/SettingsPassword.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/PWAbfrage.h"
#include "ui/windowing/WindowHelpers.h"

#include <QLineEdit>

SettingsAccess::SettingsAccess(QWidget* mainWindow, const AppServices& services,
                               Settings::ColorsChanged colorsChanged)
    : m_mainWindow(mainWindow), m_services(services), m_colorsChanged(std::move(colorsChanged))
{
}

void SettingsAccess::open(const QString& storedPassword, const QString& logoFolder,
                          const Settings::KeyColors& keyColors)
{
    // The methods called from here use prompts without checking it again.
    if (!m_services.prompts)
        return;
    if (!SettingsPassword::isSet(storedPassword)) {
        showSettings(logoFolder, keyColors);
        return;
    }
    PWAbfrage prompt(storedPassword, *m_services.prompts, m_mainWindow);
    // Wrong password and the title-bar close both end here, without the dialog.
    if (m_services.prompts->showModal(prompt) != QDialog::Accepted)
        return;
    // This has to come after the prompt was accepted, because the hash is made from the typed
    // text. A failed write does not keep the cashier out: the dialog opens either way.
    if (SettingsPassword::needsUpgrade(storedPassword))
        upgradeClearTextPassword(prompt.PW()->text());
    showSettings(logoFolder, keyColors);
}

void SettingsAccess::upgradeClearTextPassword(const QString& entered)
{
    RegisterFile file(m_services.program);
    // Without a hash nothing is written, and the stored password stays as it is.
    const auto hashed = SettingsPassword::hash(entered);
    try {
        if (hashed)
            file.write({RegisterWrites::password(*hashed)});
    } catch (const IniWriteError& e) {
        m_services.prompts->warn(
            m_mainWindow, WindowHelpers::messageTitle(),
            e.germanMessage() +
                QStringLiteral(
                    "\n\nDas Passwort steht deshalb weiter lesbar in der Datei; es "
                    "wird beim n\u00E4chsten \u201ESpeichern\u201C verschl\u00FCsselt."));
    }
}

void SettingsAccess::showSettings(const QString& logoFolder, const Settings::KeyColors& keyColors)
{
    Settings dialog(m_services.program, *m_services.prompts, logoFolder, keyColors, m_colorsChanged,
                    m_mainWindow);
    dialog.setDayClose(m_services.printer, m_services.clock);
    m_services.prompts->showModal(dialog);
}
