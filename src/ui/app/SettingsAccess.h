#pragma once

#include "core/app/AppServices.h"
#include "ui/dialogs/Settings.h"

class QWidget;

// The road from the main window's "Einstellungen" into the settings dialog: the password
// prompt when a password is set, then the dialog. A clear-text password from an older
// settings file is replaced by its hash once it has been typed correctly. The caller
// reloads its settings afterwards, however the road ended.
class SettingsAccess
{
public:
    // colorsChanged puts colours changed in the dialog on the main window's keys.
    SettingsAccess(QWidget* mainWindow, const AppServices& services,
                   Settings::ColorsChanged colorsChanged);

    // storedPassword: the text of PWLB; returns once the last window has closed.
    void open(const QString& storedPassword, const QString& logoFolder,
              const Settings::KeyColors& keyColors);

private:
    void upgradeClearTextPassword(const QString& entered);
    void showSettings(const QString& logoFolder, const Settings::KeyColors& keyColors);

    QWidget* m_mainWindow;
    const AppServices& m_services;
    Settings::ColorsChanged m_colorsChanged;
};
