/*
 * Drives the real Settings dialog through its buttons and checks the result in its fields, in the
 * settings file and in the colours reported to the main window. Sub-dialogs and questions go
 * through m_prompts: a test queues its answers first, then clicks, and the queued function
 * operates the sub-dialog while the click is still running. Each test starts from the fixture that
 * init() resets, and may change the file or m_keys before open() builds the dialog. The checks
 * after a click can follow at once, without waiting.
 */
#include "base/settings/SettingsSchema.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/Bildauswahl.h"
#include "ui/dialogs/Farbwahl.h"
#include "ui/dialogs/PicturePreview.h"
#include "ui/dialogs/Settings.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace SettingsSchema;

// The settings dialog's buttons "Tasten-Farben", "Artikel speichern", "Artikel laden" and
// its picture preview, each through the dialog as the organiser uses them.
class TestSettingsSubDialogs : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before each data row, so no colours
    // or settings carry over.
    void init();
    void keyColoursReachKeysAndFileAndCloseTheDialog();
    void titleBarCloseOfTheColourDialogChangesNothing();
    void articleListRoundTripThroughTheDialog();
    void chosenPictureIsPreviewedAndSavedBySpeichern_data();
    void chosenPictureIsPreviewedAndSavedBySpeichern();

private:
    std::unique_ptr<Settings> open();
    // Reads through a new SettingsFile each time, so the answer is what the file holds now and not
    // what the dialog shows.
    QString stored(const QString& section, const QString& key)
    {
        return SettingsFile(services().program).IniRead(section, key);
    }
    QLineEdit* field(Settings& dlg, const QString& name) { return dlg.field(name); }

    // The colours open() hands to the dialog. A test that needs others must set them before
    // open().
    Settings::KeyColors m_keys{};
    // One copy for each call of the dialog's callback, so the size tells how often colours were
    // reported and the entries tell which.
    std::vector<Settings::KeyColors> m_onMainWindow;
};

namespace {
// Red sits in the lowest byte of these numbers: 255 is stored as "255" for the key, but as
// "#FF0000" for the web page.
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kStart = 4227327;
} // namespace

void TestSettingsSubDialogs::init()
{
    resetFixture();
    writeSettings();
    // The article list test saves its file into this folder.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Artikellisten")));
    m_keys.fill(kStart);
    m_onMainWindow.clear();
}

std::unique_ptr<Settings> TestSettingsSubDialogs::open()
{
    return std::make_unique<Settings>(
        services().program, m_prompts, QStringLiteral("Logos"), m_keys,
        [this](const Settings::KeyColors& c) { m_onMainWindow.push_back(c); });
}

void TestSettingsSubDialogs::keyColoursReachKeysAndFileAndCloseTheDialog()
{
    // "&" in a page name shows as "&" in the frame caption ("&&" for Qt), not as a shortcut.
    writeSettings({{kGeneral, kPageName1.key, QStringLiteral("Grill & Bar")}});
    const auto dlg = open();
    // Set up before the click, since a spy counts only signals sent after it was made.
    QSignalSpy closed(dlg.get(), &QDialog::finished);
    QString frameCaption;
    m_prompts.colorAnswers = {kRed};
    m_prompts.modalAnswers.push_back([&](QDialog& window) {
        // The cast to a reference throws if a different dialog was opened, so the test cannot go
        // on with the wrong window.
        auto& colours = dynamic_cast<Farbwahl&>(window);
        frameCaption = colours.FarbFrame(1)->title();
        // Key buttons count from 0 and the stored colours from 1: TACE(0) is articleColor(1) and
        // TACE(19) is articleColor(20). Both keys are clicked before the colour is asked for, so
        // the single queued answer colours both.
        colours.TACE(0)->click();
        colours.TACE(19)->click();
        colours.Command1()->click();
        colours.Schliessen()->click();
        return colours.result();
    });
    dlg->button(QStringLiteral("Farben"))->click();

    QCOMPARE(frameCaption, QStringLiteral("Grill && Bar"));
    QCOMPARE(m_onMainWindow.size(), std::size_t(1));
    for (int i = 0; i < 36; ++i)
        QCOMPARE(m_onMainWindow[0][i], (i == 0 || i == 19) ? kRed : kStart);
    QCOMPARE(stored(kTasten, articleColor(1)), QStringLiteral("255"));
    QCOMPARE(stored(kTasten, articleColor(20)), QStringLiteral("255"));
    QCOMPARE(stored(kTasten, articleColor(2)), QStringLiteral("4227327"));
    QCOMPARE(stored(kWebColor, webColor(20)), QStringLiteral("#FF0000"));
    // Closing the colour dialog with its own button also finished the settings dialog, exactly
    // once.
    QCOMPARE(closed.count(), 1);
}

// Chooses a colour just as the test above does, but leaves through close() instead of the button.
// Neither the callback nor the file may see the choice.
void TestSettingsSubDialogs::titleBarCloseOfTheColourDialogChangesNothing()
{
    const QString before = stored(kTasten, articleColor(1));
    const auto dlg = open();
    m_prompts.colorAnswers = {kRed};
    m_prompts.modalAnswers.push_back([](QDialog& window) {
        auto& colours = dynamic_cast<Farbwahl&>(window);
        colours.TACE(0)->click();
        colours.Command1()->click();
        colours.close();
        return colours.result();
    });
    dlg->button(QStringLiteral("Farben"))->click();
    QVERIFY(m_onMainWindow.empty());
    QCOMPARE(stored(kTasten, articleColor(1)), before);
}

void TestSettingsSubDialogs::articleListRoundTripThroughTheDialog()
{
    // Values other than zero, so that the zeros checked after loading prove a reset.
    SettingsFile(services().program)
        .IniWriteAll({{kAuswertung, kOpeningCash.key, "100"},
                      {kAuswertung, kTakings.key, "250,5"},
                      {kAuswertung, salesCounter(3), "17"}});
    // The top bit is set, so the value does not fit a signed 32-bit integer. It must still come
    // back from the list file unchanged.
    m_keys[4] = 0x8000000Fu;
    const auto dlg = open();
    // The euro sign does not exist in Latin-1, so a list file written in that encoding would lose
    // it.
    field(*dlg, QStringLiteral("SA1"))->setText(QStringLiteral("Gl\u00FChwein \u20AC"));
    field(*dlg, QStringLiteral("SP1"))->setText(QStringLiteral("3,50"));
    // An unfinished price: "1," has to return exactly as typed, neither completed nor rejected.
    field(*dlg, QStringLiteral("SP19"))->setText(QStringLiteral("1,"));
    const QString path = m_dir->filePath(QStringLiteral("Artikellisten/Winterfest"));
    m_prompts.textAnswers = {path};
    dlg->button(QStringLiteral("ArtikelSave"))->click();
    QVERIFY(QFile::exists(path));

    // Two prices changed on screen, then the list loaded back.
    field(*dlg, QStringLiteral("SP1"))->setText(QStringLiteral("9,99"));
    // Without these changes the later checks could not tell loaded prices from ones that were
    // never touched.
    field(*dlg, QStringLiteral("SP19"))->setText(QStringLiteral("8,88"));
    m_prompts.textAnswers = {path};
    dlg->button(QStringLiteral("ArtikelLoad"))->click();

    QCOMPARE(field(*dlg, QStringLiteral("SA1"))->text(), QStringLiteral("Gl\u00FChwein \u20AC"));
    QCOMPARE(field(*dlg, QStringLiteral("SP1"))->text(), QStringLiteral("3,50"));
    QCOMPARE(field(*dlg, QStringLiteral("SP19"))->text(), QStringLiteral("1,"));
    QCOMPARE(field(*dlg, QStringLiteral("KBBA"))->text(), QStringLiteral("0"));
    QCOMPARE(field(*dlg, QStringLiteral("KSSt"))->text(), QStringLiteral("0"));
    // Loading a list writes the zeroed cash, takings and counters to the file at once, unlike the
    // prices, which wait for "Speichern".
    QCOMPARE(stored(kAuswertung, kOpeningCash.key), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, kTakings.key), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, salesCounter(3)), QStringLiteral("0"));
    // Saving the list reports no colours; loading it reports them once.
    QCOMPARE(m_onMainWindow.size(), std::size_t(1));
    QCOMPARE(m_onMainWindow[0], m_keys);
    QCOMPARE(dlg->keyColors(), m_keys);
    QCOMPARE(m_prompts.count(QStringLiteral("notice")), 1);
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 0);
    // Names and prices reach the file only with "Speichern".
    QVERIFY(stored(kTasten, articlePrice(1)) != u"3,50");
}

void TestSettingsSubDialogs::chosenPictureIsPreviewedAndSavedBySpeichern_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readable");
    // Row 1 is "Verein.jpg" and row 0 "kaputt.jpg": the chooser's list is expected in alphabetical
    // order regardless of case, as "V" would otherwise come before "k".
    QTest::newRow("a picture") << 1 << "Verein.jpg" << true;
    QTest::newRow("no picture, name kept") << 0 << "kaputt.jpg" << false;
}

void TestSettingsSubDialogs::chosenPictureIsPreviewedAndSavedBySpeichern()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(bool, readable);
    const QString logos = m_dir->filePath(QStringLiteral("Logos"));
    QVERIFY(QDir().mkpath(logos));
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(logos + QStringLiteral("/Verein.jpg"), "JPG"));
    // Has a picture's file name but no picture inside, so the chooser lists it and only the
    // preview finds it unreadable.
    QFile text(logos + QStringLiteral("/kaputt.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("kein Bild");
    // Closing flushes the text to disk before the dialog reads the file.
    text.close();

    const auto dlg = open();
    m_prompts.modalAnswers.push_back([&](QDialog& window) {
        auto& chooser = dynamic_cast<Bildauswahl&>(window);
        chooser.File1()->setCurrentRow(row);
        chooser.BFWClose()->click();
        return chooser.result();
    });
    QTest::mouseClick(dlg->BonPic(), Qt::LeftButton);
    // Proves that the click opened the chooser, so the checks below look at its result and not at
    // the initial state.
    QCOMPARE(m_prompts.modalCount, 1);
    QCOMPARE(field(*dlg, QStringLiteral("SBONBild"))->text(), name);
    QCOMPARE(dlg->BonPic()->pixmap().isNull(), !readable);
    if (!readable)
        QCOMPARE(dlg->BonPic()->text(), PicturePreview::kUnreadable.arg(name));
    // Choosing changes only the dialog; the name reaches the file with the click on "Speichern"
    // below.
    QVERIFY(stored(kGeneral, kPicture.key) != name);

    dlg->button(QStringLiteral("Speichern"))->click();
    QCOMPARE(stored(kGeneral, kPicture.key), name);
}

// Creates a full QApplication, which the widgets and pixmaps used here need.
QTEST_MAIN(TestSettingsSubDialogs)
#include "tst_settingssubdialogs.moc"
