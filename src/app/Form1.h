#pragma once

#include "app/AppServices.h"
#include "settings/MainSettings.h"
#include "settings/SettingsFile.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QCloseEvent;

// The register's main window.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(AppServices services, QWidget* parent = nullptr);

    // The start-up sequence; runs once before the window is first shown.
    void Form_Load();
    // The one way the program ends: stores the key colours, stops the web server, exits.
    void Ende_Click();

    const MainSettings& settings() const { return m_settings; }
    SettingsFile& settingsFile() { return m_settingsFile; }
    bool receiptSwitch() const { return m_receiptSwitch; }
    bool changeSwitch() const { return m_changeSwitch; }

protected:
    // Any close request of the main window takes the path of Ende_Click.
    void closeEvent(QCloseEvent* event) override;

private:
    void centreOnScreen();
    void applyLoadedSettings();
    // Back colours of the 36 article keys as colour numbers.
    std::array<std::uint32_t, 36> buttonColorNumbers() const;
    void tellCashier(const QString& text);

    AppServices m_services;
    SettingsFile m_settingsFile;
    MainSettings m_settings;
    bool m_receiptSwitch = false;
    bool m_changeSwitch = false;
    bool m_ending = false;
};
