// Measures one tap on an article key: mouse press and release on T1..T18, the quantity
// and the total recomputed, and the window repainted (all pending paint events handled)
// until GesPreis shows the new total.
#include "BenchTimer.h"
#include "core/os/ProcessLauncher.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingUserPrompts.h"
#include "ui/app/Form1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    RecordingUserPrompts prompts;
    RecordingProcessLauncher launcher;
    AppServices services;
    services.program = ProgramInfo::forFolder(dir.path());
    services.prompts = &prompts;
    services.launcher = &launcher;
    services.exitProgram = [] {};

    Form1 window(services);
    window.resize(1024, 768);
    window.Form_Load();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QApplication::processEvents();

    // Counts the repaints of GesPreis, to make sure each measured tap includes one.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    window.totalField()->installEventFilter(&counter);

    int taps = 0;
    QString expected;
    const auto tap = [&] {
        const int slot = taps % 18 + 1;
        ++taps;
        QTest::mouseClick(window.articleKey(slot), Qt::LeftButton);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    for (int i = 0; i < 50; ++i) // warm-up: fonts, style sheets, glyph caches
        tap();
    const int paintsBefore = counter.paints;
    benchMedianMicros("tap (key to GesPreis repainted)", 2000, tap);
    std::printf("GesPreis repainted %d times in 2000 taps\n", counter.paints - paintsBefore);
    // Every key costs 1,- at the first run.
    expected = Regional::formatMoney(taps);
    if (window.totalField()->text() != expected) {
        std::fprintf(stderr, "unexpected total %s\n", qPrintable(window.totalField()->text()));
        return 1;
    }
    window.ClearOrder();
    return 0;
}
