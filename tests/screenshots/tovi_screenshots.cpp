// Pictures of the register's screens for the handbook, taken from the real windows:
// the main window is opened in a fixture program folder and driven through its handlers,
// as a cashier's taps would; each window that opens over it (dialog or question box) is
// grabbed once it is up and then closed.
//
//   tovi_screenshots --make-fixture DIR        a program folder with articles on both
//                                              pages and a receipt picture
//   tovi_screenshots --program-folder DIR --out DIR [--only NAME]
//                                              the screens below, NAME.png each
//   tovi_screenshots --xwd-to-png IN OUT       an X window dump (Xvfb -fbdir) as PNG
//
// Ends with 1 and names the screen when one could not be reached.

#include "base/settings/SettingsFile.h"
#include "base/settings/SettingsSchema.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "screenshots/XwdImage.h"
#include "support/FakeClock.h"
#include "support/RecordingPagePrinter.h"
#include "support/RecordingProcessLauncher.h"
#include "support/RecordingRawSpooler.h"
#include "ui/app/Form1.h"
#include "ui/dialogs/Settings.h"
#include "ui/windowing/GermanTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

void fail(const QString& text)
{
    std::fprintf(stderr, "tovi_screenshots: %s\n", qPrintable(text));
}

struct FixtureArticle
{
    int slot;
    const char* name;
    const char* price;
    quint32 color; // red + 256 green + 65536 blue
};
constexpr quint32 kDrinks = 0xF0D8A8; // light blue
constexpr quint32 kBeer = 0x60D0F8;   // amber
constexpr quint32 kFood = 0x88C8F8;   // light orange
constexpr quint32 kSweet = 0xC8A0F0;  // pink
const FixtureArticle kArticles[] = {
    {1, "Bier 0,5 l", "4,00", kBeer},     {2, "Radler 0,5 l", "4,00", kBeer},
    {3, "Weizen 0,5 l", "4,50", kBeer},   {4, "Cola 0,3 l", "2,50", kDrinks},
    {5, "Apfelschorle", "2,50", kDrinks}, {6, "Wasser 0,5 l", "2,00", kDrinks},
    {7, "Weinschorle", "3,50", kDrinks},  {8, "Sekt 0,1 l", "3,00", kDrinks},
    {9, "Kaffee", "2,00", kDrinks},       {10, "Pfand Becher", "2,00", kDrinks},
    {19, "Bratwurst", "3,50", kFood},     {20, "Currywurst", "4,50", kFood},
    {21, "Pommes", "3,00", kFood},        {22, "Brezel", "2,00", kFood},
    {23, "Käsebrot", "3,00", kFood},      {24, "Gemüsebratling", "4,00", kFood},
    {25, "Waffel", "2,50", kSweet},       {26, "Kuchen", "2,50", kSweet},
};

// A program folder as an organiser sets it up: articles on both key pages, the other
// keys hidden (price 0), a receipt picture, a few units already sold.
bool makeFixture(const QString& folder)
{
    if (!QDir().mkpath(folder + QStringLiteral("/Logos")))
        return fail(QStringLiteral("cannot create %1").arg(folder)), false;
    QImage logo(600, 180, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 44, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Sommerfest"));
    painter.end();
    if (!logo.save(folder + QStringLiteral("/Logos/Sommerfest.jpg"), "JPEG"))
        return fail(QStringLiteral("cannot write the logo")), false;

    using namespace SettingsSchema;
    SettingsFile file(ProgramInfo::forFolder(folder));
    WriteDefaultSettings(file);
    std::vector<SettingsFile::Entry> entries;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        entries.push_back({kTasten, articleName(slot), QString()});
        entries.push_back({kTasten, articlePrice(slot), QStringLiteral("0")});
    }
    for (const FixtureArticle& a : kArticles) {
        entries.push_back({kTasten, articleName(a.slot), QString::fromUtf8(a.name)});
        entries.push_back({kTasten, articlePrice(a.slot), QString::fromUtf8(a.price)});
        entries.push_back({kTasten, articleColor(a.slot), QString::number(a.color)});
    }
    entries.push_back({kGeneral, kPicture.key, QStringLiteral("Sommerfest.jpg")});
    entries.push_back({kGeneral, headerText(1), QStringLiteral("Sommerfest 2026")});
    entries.push_back({kGeneral, headerText(2), QStringLiteral("Musikverein Talheim")});
    entries.push_back({kAuswertung, kOpeningCash.key, QStringLiteral("100")});
    file.IniWriteAll(entries);
    return true;
}

// One picture: how to reach the screen from the sales screen, and, for a window that
// opens over it, what to do in it before the grab.
struct Screen
{
    QString name;
    std::function<void(Form1&, RecordingPagePrinter&)> open;
    enum Kind { SalesScreen, OpensWindow } kind = OpensWindow;
    std::function<void(QWidget&)> inWindow = {};
};

void tap(Form1& window, int slot, int times = 1)
{
    for (int i = 0; i < times; ++i)
        window.T_Click(slot);
}

// The screens, in the order they are taken (each starts where the one before left off).
const std::vector<Screen>& screens()
{
    static const std::vector<Screen> table = {
        {"kasse-seite1",
         [](Form1& w, RecordingPagePrinter&) {
             w.TasteEbene1_Click();
             tap(w, 1, 2);
             tap(w, 4);
             tap(w, 6, 2);
         },
         Screen::SalesScreen},
        {"kasse-seite2",
         [](Form1& w, RecordingPagePrinter&) {
             w.TasteEbene2_Click();
             tap(w, 19, 2);
             tap(w, 21);
         },
         Screen::SalesScreen},
        {"einstellungen-seite1", [](Form1& w, RecordingPagePrinter&) { w.Einstellungen_Click(); }},
        {"einstellungen-seite2", [](Form1& w, RecordingPagePrinter&) { w.Einstellungen_Click(); },
         Screen::OpensWindow,
         [](QWidget& shown) {
             if (auto* settings = qobject_cast<Settings*>(&shown))
                 settings->TaFrame2_Click();
         }},
        // "Raus Geld" on, then "Bon drucken": the change calculator opens after the sale.
        {"kassieren",
         [](Form1& w, RecordingPagePrinter&) {
             if (!w.changeSwitch())
                 w.Restgeld_Click();
             w.BONDRUCK_Click();
         }},
        // The second voucher of a sale is refused by the printer.
        {"nachdruck-frage",
         [](Form1& w, RecordingPagePrinter& printer) {
             if (w.changeSwitch())
                 w.Restgeld_Click();
             w.TasteEbene1_Click();
             tap(w, 1, 3);
             PrintJobResult refused;
             refused.errorGerman = QStringLiteral("Der Drucker „Bondrucker“ hat kein Papier mehr.");
             refused.reasonGerman = refused.errorGerman;
             printer.queueResult(PrintJobResult{true, 1000, {}, {}});
             printer.queueResult(refused);
             w.BONDRUCK_Click();
         }},
        {"auswertung", [](Form1& w, RecordingPagePrinter&) { w.GesPreis_Click(); }},
        {"info", [](Form1& w, RecordingPagePrinter&) { w.BonPic_Click(); }},
    };
    return table;
}

bool save(QWidget& widget, const QString& path)
{
    const QPixmap picture = widget.grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// Closes a window that was grabbed: a question is answered "Nein", a dialog rejected.
void dismiss(QWidget& shown)
{
    if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
        if (QAbstractButton* no = box->button(QMessageBox::No)) {
            no->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(&shown))
        dialog->reject();
    else
        shown.close();
}

// Opens one screen and grabs it. A window over the sales screen is grabbed from a timer,
// since it may run its own event loop inside the handler that opened it.
bool take(const Screen& screen, Form1& window, RecordingPagePrinter& printer, const QString& out)
{
    const QString path = QDir(out).filePath(screen.name + QStringLiteral(".png"));
    if (screen.kind == Screen::SalesScreen) {
        screen.open(window, printer);
        QTest::qWait(400);
        return save(window, path);
    }
    bool taken = false;
    bool saved = false;
    int ticksUp = 0;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (taken || !shown || !shown->isVisible()) {
            ticksUp = 0;
            return;
        }
        // Up for half a second: laid out, painted, past the box's guard against taps.
        if (++ticksUp == 2 && screen.inWindow)
            screen.inWindow(*shown);
        if (ticksUp < 5)
            return;
        taken = true;
        saved = save(*shown, path);
        dismiss(*shown);
    });
    poll.start();
    screen.open(window, printer);
    const bool reached = QTest::qWaitFor([&] { return taken; }, 10000);
    poll.stop();
    if (!reached)
        fail(QStringLiteral("screen not reached: %1").arg(screen.name));
    // Whatever it opened closes before the next screen.
    const bool closed =
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 3000);
    if (!closed)
        fail(QStringLiteral("a window stays open after %1").arg(screen.name));
    return reached && saved && closed;
}

int takeScreens(const QString& folder, const QString& out, const QString& only)
{
    if (!QDir().mkpath(out)) {
        fail(QStringLiteral("cannot create %1").arg(out));
        return 1;
    }
    FakeClock clock(QDateTime(QDate(2026, 7, 18), QTime(19, 42, 5)));
    RecordingProcessLauncher launcher;
    QtUserPrompts prompts;
    RecordingPagePrinter printer;
    RecordingRawSpooler spooler;
    AppServices services;
    services.program = ProgramInfo::forFolder(folder);
    services.clock = &clock;
    services.launcher = &launcher;
    services.prompts = &prompts;
    services.printer = &printer;
    services.spooler = &spooler;
    services.exitProgram = [] {};

    Form1 window(services);
    window.Form_Load();
    window.show();
    // The splash window closes by itself.
    QTest::qWait(2500);
    int failures = 0;
    for (const Screen& screen : screens()) {
        if (!only.isEmpty() && screen.name != only && screen.kind != Screen::SalesScreen)
            continue;
        if (!take(screen, window, printer, out))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int xwdToPng(const QString& in, const QString& out)
{
    QString error;
    const QImage image = readXwdImage(in, &error);
    if (image.isNull()) {
        fail(QStringLiteral("%1: %2").arg(in, error));
        return 1;
    }
    // A screen of one colour means nothing was drawn on it.
    const QRgb first = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 7)
        for (int x = 0; x < image.width() && !drawn; x += 7)
            drawn = image.pixel(x, y) != first;
    if (!drawn) {
        fail(QStringLiteral("%1: the screen is empty").arg(in));
        return 1;
    }
    if (!image.save(out, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(out));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installGermanTranslations(app);
    const QStringList args = QCoreApplication::arguments();
    const auto value = [&args](const char* option) {
        const qsizetype i = args.indexOf(QString::fromLatin1(option));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    if (args.size() == 4 && args.at(1) == u"--xwd-to-png")
        return xwdToPng(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == u"--make-fixture")
        return makeFixture(args.at(2)) ? 0 : 1;
    const QString folder = value("--program-folder");
    const QString out = value("--out");
    if (folder.isEmpty() || out.isEmpty()) {
        fail(QStringLiteral("usage: tovi_screenshots --make-fixture DIR | --program-folder DIR "
                            "--out DIR [--only NAME] | --xwd-to-png IN OUT"));
        return 2;
    }
    return takeScreens(folder, out, value("--only"));
}
