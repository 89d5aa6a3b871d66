/*
 * Tests the info dialog and the splash window on real widgets. The info cases write cash figures
 * into a settings file, construct the dialog from it and read its labels, while the link case puts
 * UrlCatcher in place of the browser. The splash case checks text, look and timer, then waits for
 * the window to delete itself.
 */
#include "base/settings/SettingsFile.h"
#include "core/dialogs/AboutTexts.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/Info.h"
#include "ui/dialogs/Splash.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Receives the addresses the info dialog opens, instead of a web browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// The info dialog and the splash window.
class TestAbout : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void infoShowsFigures_data();
    void infoShowsFigures();
    void linkOpensTheWebPage();
    void splashShowsVersionAndClosesItself();
};

namespace {
QString euro(const char* amount)
{
    return QString::fromUtf8(amount) + QStringLiteral(" \u20AC");
}
} // namespace

void TestAbout::init()
{
    resetFixture();
}

void TestAbout::infoShowsFigures_data()
{
    QTest::addColumn<QString>("kbest");
    QTest::addColumn<QString>("ksumme");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("note");
    // The middle figure is the sum of the other two: 100 + 250,50 = 350,50.
    QTest::newRow("100 and 250,5")
        << "100"
        << "250,5" << QStringList{euro("100,00"), euro("350,50"), euro("250,50")} << false;
    // An unreadable takings value spoils its own label and the sum, but the opening cash is still
    // shown.
    QTest::newRow("KSumme not a number")
        << "100"
        << "viel" << QStringList{euro("100,00"), "Fehler", "Fehler"} << true;
    // An empty opening cash counts as an error, not as zero, so the sum fails with it.
    QTest::newRow("KBest empty") << ""
                                 << "0" << QStringList{"Fehler", "Fehler", euro("0,00")} << true;
}

void TestAbout::infoShowsFigures()
{
    QFETCH(QString, kbest);
    QFETCH(QString, ksumme);
    writeSettings({{"Auswertung", "KBest", kbest}, {"Auswertung", "KSumme", ksumme}});
    SettingsFile file(ProgramInfo::forFolder(m_dir->path()));
    Info d(file);
    QCOMPARE(d.windowTitle(), QStringLiteral("Info"));
    QTEST((QStringList{d.ASL()->text(), d.GSL()->text(), d.ESL()->text()}), "shown");
    // Asks for isHidden() because the dialog isn't shown yet: isVisible() would be false for each
    // of its children, whatever the note's own state.
    QTEST(!d.problemNote()->isHidden(), "note");
    QCOMPARE(d.L1()->text(),
             QStringLiteral("F\u00FCr weiter Informationen besuchen Sie uns auf unserer Webseite "
                            "unter ") +
                 AboutTexts::kWebAddress);
    d.show();
    d.OKButton()->click();
    QVERIFY(!d.isVisible());
}

void TestAbout::linkOpensTheWebPage()
{
    writeSettings();
    SettingsFile file(ProgramInfo::forFolder(m_dir->path()));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    Info d(file);
    d.show();
    QTest::mouseClick(d.L1(), Qt::LeftButton);
    // Removed before the comparison, since a failing check returns at once and would leave the
    // handler pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(AboutTexts::kWebAddress)});
}

void TestAbout::splashShowsVersionAndClosesItself()
{
    ProgramInfo program = ProgramInfo::forFolder(m_dir->path());
    program.major = 2;
    program.minor = 3;
    program.revision = 91;
    // QPointer turns null when the object is deleted, which is how the last check sees that the
    // splash has removed itself.
    QPointer<Splash> splash = new Splash(program);
    splash->show();
    QCOMPARE(splash->SpLB1()->text(), QStringLiteral("Tovi-Kasse V2.3.91"));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash->palette().color(QPalette::Window), QColor(255, 128, 0));
    QCOMPARE(splash->size(), QSize(375, 227));
    QVERIFY(splash->SpTimer1()->isActive());
    // The splash lasts 1.7 seconds; the wait below allows up to 5 for a slow machine and ends as
    // soon as the window is gone.
    QCOMPARE(splash->SpTimer1()->interval(), 1700);
    // Its own timer closes and deletes it.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
