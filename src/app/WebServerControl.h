#pragma once

#include <QObject>
#include <QTimer>

struct AppServices;
class SettingsFile;
class QWidget;

// Starts the external web server when the register starts (StartWebServer) and ends it
// at every exit. When it was asked to start and cannot be started, or ends again right
// away (port taken, no right to the port), the cashier is told once; the register works
// on without web orders in any case.
class WebServerControl : public QObject
{
    Q_OBJECT

public:
    // How long a started web server must keep running to count as started.
    static constexpr int kSettleMs = 3000;

    WebServerControl(QWidget* window, const AppServices& services);

    // Reads the command settings from the file; starts when `webServerStart` (WSStart,
    // as loaded by the main window) is 1.
    void StartWebServer(SettingsFile& settings, int webServerStart);
    // The stop command, whatever WSStart holds and whether or not a server was started.
    void stop();

private:
    void checkStillRunning();
    void tell(const QString& text);

    QWidget* m_window;
    const AppServices& m_services;
    QTimer m_settle;
    qint64 m_processId = 0;
};
