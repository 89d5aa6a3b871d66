// Runs checkouts without end in the program folder given as argument, so that a test can
// kill it at any moment like a power cut. Prints "ready" once it starts booking.
#include "checkout/Checkout.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "settings/FirstRunSettings.h"
#include "settings/LoadSettings.h"
#include "support/RecordingCheckoutDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const ProgramInfo program = ProgramInfo::forFolder(QString::fromLocal8Bit(argv[1]));
    QDir(program.folder).mkpath(QStringLiteral("Protokolle"));
    SettingsFile file(program);
    // As the register does at its start: what a cut left of a settings write goes.
    Files::removeLeftoverTemporaries(file.IniPath());
    if (!FileExists(file.IniPath()))
        WriteDefaultSettings(file);
    const RegisterSettings settings = LoadSettings(file).settings;
    SystemClock clock;
    SalesLedger ledger(file, clock);
    ledger.load(settings);
    RecordingCheckoutDevices devices;
    Checkout checkout(ledger, devices);
    OpenOrder::QuantityTexts quantities;
    quantities.fill(QStringLiteral("0"));
    quantities[1] = QStringLiteral("1");
    quantities[4] = QStringLiteral("3");
    const OpenOrder order(settings.articles, quantities);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        devices.events.clear();
        const CheckoutOutcome out = checkout.complete(order, settings, true);
        if (out.status != CheckoutOutcome::Status::Completed)
            return 1;
    }
}
