// Measures the settings dialog: from the press that opens it until it is shown and
// painted, and one "Speichern" with the password unchanged (every key in one atomic,
// synced replacement of the settings file). Run under QT_QPA_PLATFORM=offscreen or a
// display; pass a folder on the register's disk as argument (default: current folder).
#include "BenchTimer.h"
#include "base/settings/SettingsSchema.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/SettingsPassword.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingUserPrompts.h"
#include "ui/dialogs/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

// Handles window-system events until the window is on the screen (no polling interval,
// unlike QTest::qWaitForWindowExposed).
static void waitUntilExposed(QWidget& window)
{
    QElapsedTimer limit;
    limit.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir(base + QStringLiteral("/bench-settings-dialog-XXXXXX"));
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    SettingsFile file(program);
    WriteDefaultSettings(file);
    // A password is set, so that "Speichern" has a hash to keep.
    file.IniWrite(SettingsSchema::kGeneral, SettingsSchema::kPassword.key,
                  SettingsPassword::hash(QStringLiteral("Kasse")).value());
    RecordingUserPrompts prompts;
    const Settings::KeyColors colors{};

    benchMedianMicros("Settings: construct only (Form_Load)", 50, [&] {
        Settings dialog(program, prompts, QStringLiteral("Logos"), colors, {});
    });
    benchMedianMicros("Settings: construct and show() call", 50, [&] {
        Settings dialog(program, prompts, QStringLiteral("Logos"), colors, {});
        dialog.show();
        dialog.hide();
    });
    benchMedianMicros("Settings: open until shown", 50, [&] {
        Settings dialog(program, prompts, QStringLiteral("Logos"), colors, {});
        dialog.show();
        waitUntilExposed(dialog);
        dialog.repaint();
        dialog.hide();
    });

    Settings dialog(program, prompts, QStringLiteral("Logos"), colors, {});
    dialog.show();
    waitUntilExposed(dialog);
    benchMedianMicros("Settings: one full repaint", 50, [&] { dialog.repaint(); });
    benchMedianMicros("Speichern (password unchanged, atomic)", 100,
                      [&] { dialog.Speichern_Click(); });
    benchMedianMicros("SettingsPassword::hash (for comparison)", 5,
                      [&] { (void)SettingsPassword::hash(QStringLiteral("Kasse")); });
    return prompts.shown.empty() ? 0 : 1;
}
