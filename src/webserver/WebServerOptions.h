#pragma once

#include <QString>
#include <QStringList>

// The web server's command line, as the register starts it:
//   form 1: Webserver.exe /Root="<program folder>/Webservice" /Start /Minimized /Bind="0.0.0.0"
//           /NoConfirm=true /Port=80
//   form 2: the same switches, the root given anywhere among them (or not at all).
// Switch names match in any letter case; values may stand in double quotes (a quoted value
// split at its blanks by a naive launcher is joined again); unknown switches are ignored.
// Without /Root the root is the folder of the executable. The register's program folder is
// the parent of the root: there lie the settings file and the folder "Bestellungen".
struct WebServerOptions
{
    static constexpr int kDefaultPort = 80;
    static constexpr int kDefaultOrdersPerMinute = 10;
    static constexpr int kDefaultMaxWaitingOrders = 200;
    static constexpr int kDefaultRequestSeconds = 10;

    QString root;
    QString bindAddress = QStringLiteral("0.0.0.0");
    int port = kDefaultPort; // 0: any free port (tests)
    // Orders one client may send per minute; 0 switches the limit off (/OrderRate=).
    int ordersPerMinute = kDefaultOrdersPerMinute;
    // Unprinted orders in "Bestellungen" from which new ones are refused; 0: no limit
    // (/MaxWaiting=).
    int maxWaitingOrders = kDefaultMaxWaitingOrders;
    // Seconds a request may take to arrive, from its first byte to its last; a slower one
    // gets "408" (/RequestTimeout=).
    int requestSeconds = kDefaultRequestSeconds;
    QStringList ignoredSwitches;
    // A German sentence when the command line cannot be used; empty otherwise.
    QString error;

    static WebServerOptions parse(const QStringList& arguments, const QString& executableFolder);

    QString programFolder() const;
};
