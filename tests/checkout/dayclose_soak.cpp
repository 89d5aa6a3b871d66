// Sells and closes the day without end in the program folder given as argument, so that
// a test can kill it at any moment like a power cut. At its start it finishes a close
// that a cut kept from its reset, as the register does. Prints "ready" once it sells.
#include "base/os/Files.h"
#include "core/checkout/Checkout.h"
#include "core/checkout/DayClose.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/RecordingCheckoutDevices.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const ProgramInfo program = ProgramInfo::forFolder(QString::fromLocal8Bit(argv[1]));
    SettingsFile file(program);
    QDir(program.folder).mkpath(QStringLiteral("Protokolle"));
    Files::removeLeftoverTemporaries(file.IniPath());
    if (!FileExists(file.IniPath()))
        WriteDefaultSettings(file);
    SystemClock clock;
    DayClose close(file, clock);
    QString message;
    if (close.finishInterrupted(&message) == DayClose::Interrupted::Failed)
        return 3;
    std::puts("ready");
    std::fflush(stdout);
    OpenOrder::QuantityTexts quantities;
    quantities.fill(QStringLiteral("0"));
    quantities[1] = QStringLiteral("1");
    quantities[4] = QStringLiteral("3");
    for (;;) {
        // The register reloads its counters after every close.
        const RegisterSettings settings = LoadSettings(file).settings;
        SalesLedger ledger(file, clock);
        ledger.load(settings);
        RecordingCheckoutDevices devices;
        Checkout checkout(ledger, devices);
        const OpenOrder order(settings.articles, quantities);
        for (int sale = 0; sale < 1; ++sale)
            if (checkout.complete(order, settings, true).status !=
                CheckoutOutcome::Status::Completed)
                return 1;
        const DayCloseReport report = close.prepare();
        if (!close.archive(report, &message) || !close.reset(report, &message))
            return 4;
    }
}
