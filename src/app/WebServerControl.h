#pragma once

#include <QObject>
#include <QTimer>

struct AppServices;
class CashierMessages;
class SettingsFile;

// Starts the external web server when the register starts (StartWebServer) and ends it
// at every exit. While guests cannot order (no command, no start, the web server ended
// right away), the status line says so; the register works on without web orders in any
// case.
class WebServerControl : public QObject
{
    Q_OBJECT

public:
    // How long a started web server must keep running to count as started.
    static constexpr int kSettleMs = 3000;
    // The status line's cause while guests cannot order.
    inline static const QString kNotRunning = QStringLiteral("web-server-not-running");

    WebServerControl(const AppServices& services, CashierMessages& messages);

    // Reads the command settings from the file; starts when `webServerStart` (WSStart,
    // as loaded by the main window) is 1.
    void StartWebServer(SettingsFile& settings, int webServerStart);
    // The stop command, whatever WSStart holds and whether or not a server was started.
    void stop();

private:
    void checkStillRunning();
    void cannotOrder(const QString& why);

    const AppServices& m_services;
    CashierMessages& m_messages;
    QTimer m_settle;
    qint64 m_processId = 0;
};
