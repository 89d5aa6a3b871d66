// The register's web server program: guests order from their phones, each order becomes
// a file in the register's folder "Bestellungen", which the register prints at the bar.
#include "base/settings/RegisterSettings.h"
#include "base/web/OrderFolder.h"
#include "webserver/OrderDesk.h"
#include "webserver/OrderWebServer.h"
#include "webserver/WebServerOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

// The flush makes each line appear at once, even when the output goes to a pipe or a log file and
// would otherwise sit in the buffer.
void tell(FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Takes the errno value from a failed bind and puts the likely remedy behind the common part of
// the sentence. 0 joins EADDRNOTAVAIL because strerror has no failure to describe for it.
QString bindFailure(const WebServerOptions& options, int error)
{
    const QString where =
        QStringLiteral("Der Webserver kann Port %1 an der Adresse %2 nicht öffnen: ")
            .arg(options.port)
            .arg(options.bindAddress);
    if (error == EADDRINUSE)
        return where + QStringLiteral("Der Port ist schon belegt (läuft der Webserver schon, "
                                      "oder ein anderes Programm?).");
    if (error == EACCES)
        return where + QStringLiteral("Ports unter 1024 darf nur ein Administrator öffnen. "
                                      "Bitte einen Port ab 1024 wählen (/Port=8080) oder dem "
                                      "Programm das Recht geben (setcap "
                                      "cap_net_bind_service=+ep).");
    if (error == EADDRNOTAVAIL || error == 0)
        return where + QStringLiteral("Diese Adresse gibt es auf diesem Rechner nicht.");
    return where + QString::fromLocal8Bit(std::strerror(error));
}

// Each guest connection is an open file: take what the system allows this process.
void raiseOpenFileLimit()
{
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without special rights. If that fails,
    // the server simply goes on with the old limit.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    raiseOpenFileLimit();
    QCoreApplication app(argc, argv);
    // The application object has to exist before its arguments and folder can be asked for. mid(1)
    // drops the program's own name.
    const WebServerOptions options = WebServerOptions::parse(
        QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
    // Exit codes tell a starter what went wrong: 2 for an unusable command line, 3 for an address
    // or port that could not be opened.
    if (!options.error.isEmpty()) {
        tell(stderr, options.error);
        return 2;
    }
    for (const QString& ignored : options.ignoredSwitches)
        tell(stderr, QStringLiteral("Unbekannte Angabe übergangen: %1").arg(ignored));

    const ProgramInfo program = ProgramInfo::forFolder(options.programFolder());
    const QString settingsFile = RegisterSettings::filePath(program);
    OrderDesk desk({settingsFile, OrderFolder::path(program), options.ordersPerMinute,
                    options.maxWaitingOrders});
    // Only a hint, not an error: the server starts without the file.
    if (!QFileInfo::exists(settingsFile))
        tell(stderr, QStringLiteral("Hinweis: Keine Einstellungsdatei der Kasse unter %1 – "
                                    "die Bestellseite bleibt leer, bis es sie gibt.")
                         .arg(settingsFile));

    HttpLimits limits;
    limits.requestTime = std::chrono::seconds(options.requestSeconds);
    OrderWebServer server(desk, options.root, limits);
    // bind returns 0 on success, so the block runs only with an error code in hand.
    if (const int error = server.bind(options.bindAddress, options.port)) {
        tell(stderr, bindFailure(options, error));
        return 3;
    }
    // The port is asked from the server, not the options, because with port 0 the system picks
    // one.
    tell(stdout, QStringLiteral("Webserver bereit: http://%1:%2/ (Bestellungen nach %3)")
                     .arg(options.bindAddress)
                     .arg(server.port())
                     .arg(OrderFolder::path(program)));
    server.run();
    return 0;
}
