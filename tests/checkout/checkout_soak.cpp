// Runs checkouts without end in the program folder given as argument, so that a test can
// kill it at any moment like a power cut. Prints "ready" once it starts booking. As the
// register, it writes each sale's vouchers "to print" (Nachdruck.txt) before booking them
// and takes the record back after the print. With "--cut-at-print" as second argument it
// cuts its own power at its first voucher, in the instant between booking and print.
#include "base/os/Files.h"
#include "core/checkout/Checkout.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/RecordingCheckoutDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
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
    if (argc > 2 && qstrcmp(argv[2], "--cut-at-print") == 0)
        devices.beforeVoucher = [](qint64) { std::raise(SIGKILL); };
    Checkout checkout(ledger, devices);
    UnprintedDocuments list(program);
    Files::removeLeftoverTemporaries(list.path());
    QString error;
    checkout.setToPrintRecord([&](const std::vector<FailedPrint>& vouchers) {
        list.setToPrint(vouchers);
        list.store(list.documents(), &error);
    });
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
        list.setToPrint({});
        list.store({}, &error);
        if (out.status != CheckoutOutcome::Status::Completed)
            return 1;
    }
}
