/*
 * Drives the settings dialog by code and compares what its fields show with what ends up in the
 * settings file. Before each run init() resets the fixture and writes the settings; a test that
 * needs other values calls writeSettings() again before open(), because the dialog is checked
 * against what was stored when it opened. Prompts are answered from lists in m_prompts, which have
 * to be filled before the click that asks. Results are read from the widgets, through stored() for
 * single values, or through fileBytes() where the exact bytes matter.
 */
#include "base/settings/SettingsSchema.h"
#include "core/settings/SettingsPassword.h"
#include "core/windowing/Twips.h"
#include "support/RecordingPagePrinter.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/KeptPasswordField.h"
#include "ui/dialogs/Settings.h"
#include "ui/dialogs/TickBox.h"
#include "ui/windowing/WindowHelpers.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace SettingsSchema;

namespace {
// Back colour expected on the button of the page in front; the other page button is expected in
// silver.
constexpr std::uint32_t kYellow = ColorNumber::rgb(255, 255, 0);
constexpr std::uint32_t kSilver = ColorNumber::rgb(192, 192, 192);
} // namespace

// The settings dialog as the organiser uses it: fields, pages, renaming, the price keys,
// "Speichern", "Zähler zurücksetzen" and the password field.
class TestSettingsDialog : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // QTest calls init() before each test function and, for tests with rows, before each row, so
    // no row sees the settings a former one saved.
    void init();
    // A slot ending in _data is not run as a test of its own: QTest calls it to fill the rows for
    // the slot of the same name without the ending.
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void opensWithTheStoredSettings();
    void picturePreview_data();
    void picturePreview();
    void pagesSwitchAndKeepTexts();
    void priceFilter_data();
    void priceFilter();
    void priceFilterWithoutKeys();
    void renamingStoresAtOnce();
    void savingStoresEveryField();
    void savingToAReadOnlyFileTellsAndKeepsIt();
    void lineBreaksNeverSplitTheFile();
    void counterReset();
    void dayCloseOfferedBeforeReset_data();
    void dayCloseOfferedBeforeReset();
    void passwordField_data();
    void passwordField();

private:
    // The caller owns the dialog. The folder argument matters to the picture preview, which is
    // also tried with an empty one.
    std::unique_ptr<Settings> open(const QString& logoFolder = QStringLiteral("Logos"));
    QString stored(const QString& section, const QString& key);
    QByteArray fileBytes();
};

// The order counts: the fixture is reset first, then the settings are written into it. Called
// without arguments, writeSettings() gives the values that tests rely on without setting them,
// such as "Taste 1" for the first article name.
void TestSettingsDialog::init()
{
    resetFixture();
    writeSettings();
}

// Builds the dialog on the fixture's program and the recording prompts. The key colours start
// zeroed and the callback for changed colours does nothing, as no test here looks at colours of
// keys. open() does not call show(), so visibility has to be asked relative to the dialog.
std::unique_ptr<Settings> TestSettingsDialog::open(const QString& logoFolder)
{
    Settings::KeyColors colors{};
    return std::make_unique<Settings>(services().program, m_prompts, logoFolder, colors,
                                      [](const Settings::KeyColors&) {});
}

// Reads through a SettingsFile made for this one call, not through the dialog, so a value typed
// but not saved does not show up here.
QString TestSettingsDialog::stored(const QString& section, const QString& key)
{
    return SettingsFile(services().program).IniRead(section, key);
}

// Opened without the Text flag, so line ends arrive unconverted and tests can look for "\r\n"
// literally. A file that cannot be opened gives an empty array.
QByteArray TestSettingsDialog::fileBytes()
{
    QFile file(SettingsFile(services().program).IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettingsDialog::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Places are in twips and relative to the control's parent, which is how SA1 and SA19 can both
    // sit at 0, 240. Within a column the tops are 360 apart: SA1 at 240 and SA9, eight rows on, at
    // 240 + 8 * 360 = 3120. At a height of 390 neighbouring fields therefore overlap by 30.
    const struct
    {
        const char* name;
        int left, top, width, height;
    } rows[] = {
        {"ArtFrame1", 0, 600, 5775, 3615},
        {"ArtFrame2", 0, 600, 5775, 3615},
        {"SA1", 0, 240, 1935, 390},
        {"SP1", 2040, 240, 735, 390},
        {"SA9", 0, 3120, 1935, 390},
        {"SA10", 2880, 240, 1935, 390},
        {"SP18", 4920, 3120, 735, 390},
        {"SA19", 0, 240, 1935, 375},
        {"SP27", 2040, 3120, 735, 390},
        {"SA28", 2880, 240, 1935, 375},
        {"TaFrame1", 0, 0, 2175, 495},
        {"TaFrame2", 2280, 0, 1935, 495},
        {"GRPNT1", 4320, 0, 1455, 495},
        {"ArtikelLoad", 0, 4440, 1455, 495},
        {"ArtikelSave", 1560, 4440, 1455, 495},
        {"Farben", 7680, 6000, 1215, 495},
        {"Speichern", 9000, 6000, 1215, 495},
        {"Schliessen", 10320, 6000, 1215, 495},
        {"ZZR", 10320, 4560, 1095, 735},
        {"BZT1", 6360, 240, 3375, 390},
        {"B1X", 9840, 240, 495, 390},
        {"B1Y", 10440, 240, 495, 390},
        {"DZFS1", 11040, 240, 495, 390},
        {"BIDX", 4200, 4500, 495, 390},
        {"BIDY", 4800, 4500, 495, 390},
        {"BIDFS", 5400, 4500, 495, 390},
        {"BID", 3240, 4500, 855, 390},
        {"BDA", 6360, 3000, 495, 390},
        {"SBONBild", 6360, 4755, 2295, 390},
        {"BonPic", 6360, 3480, 2295, 975},
        {"PASSTF", 6360, 2280, 1215, 390},
        {"KBBA", 9240, 3720, 975, 390},
        {"KSSt", 9240, 4440, 975, 390},
        {"NQDC", 120, 5580, 255, 255},
    };
    // The control's name is also the row's name, so a misplaced control is reported by itself and
    // the other rows still run.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name)
                              << QRect(r.left, r.top, r.width, r.height);
}

void TestSettingsDialog::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    auto dialog = open();
    QCOMPARE(dialog->size(), QSize(Twips::toPixels(11640), Twips::toPixels(6615)));
    // The search goes by object name and descends into nested widgets, so controls inside the
    // frames are found too. Renaming an object in the dialog breaks its row here.
    const QWidget* control = dialog->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // The expected rectangle is converted by WindowHelpers::pixels, so the table stays in twips
    // and needs no pixel values of its own.
    QCOMPARE(control->geometry(),
             WindowHelpers::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
}

void TestSettingsDialog::opensWithTheStoredSettings()
{
    // Overrides a few values and leaves the rest as the fixture writes them: SA20 must show the
    // new name, while SA1 still shows "Taste 1". This has to happen before open().
    writeSettings({{kTasten, articleName(20), QStringLiteral("Gl\u00FChwein")},
                   {kTasten, articlePrice(20), QStringLiteral("3,50")},
                   {kGeneral, kPageName1.key, QString()},
                   {kGeneral, kPageName2.key, QString()},
                   {kGeneral, kNoVouchers.key, QStringLiteral("1")},
                   {kGeneral, kAutoReceipt.key, QStringLiteral("2")},
                   {kAuswertung, kTakings.key, QStringLiteral("12,5")}});
    auto dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(dialog->field(QStringLiteral("SA20"))->text(), QStringLiteral("Gl\u00FChwein"));
    QCOMPARE(dialog->field(QStringLiteral("SP20"))->text(), QStringLiteral("3,50"));
    QCOMPARE(dialog->field(QStringLiteral("SA1"))->text(), QStringLiteral("Taste 1"));
    // A price is kept as text, not as a number: the trailing comma of "1," must survive the trip
    // from the file to the field.
    QCOMPARE(dialog->field(QStringLiteral("SP1"))->text(), QStringLiteral("1,"));
    QCOMPARE(dialog->field(QStringLiteral("BZT1"))->text(),
             QStringLiteral("a M\u00E4rkle f\u00FCr .."));
    QCOMPARE(dialog->field(QStringLiteral("DZFS2"))->text(), QStringLiteral("7"));
    QCOMPARE(dialog->field(QStringLiteral("KSSt"))->text(), QStringLiteral("12,5"));
    // Tick box states are 0 for unticked, 1 for ticked and 2 for greyed; the stored "2" has to
    // arrive as the greyed state and not as a plain tick.
    QCOMPARE(dialog->tickBox(QStringLiteral("NQDC"))->state(), 1);
    QCOMPARE(dialog->tickBox(QStringLiteral("BDRC"))->state(), 2);
    QCOMPARE(dialog->tickBox(QStringLiteral("OKALA"))->state(), 1);
    // Empty page names: bare page buttons and frames without caption.
    QCOMPARE(dialog->pageButton(1)->text(), QStringLiteral("Seite-1  "));
    // The two blanks after the page number stay even when no name follows them.
    QCOMPARE(dialog->pageButton(2)->text(), QStringLiteral("Seite-2  "));
    QCOMPARE(dialog->articleFrame(1)->title(), QString());
    // Page 1 in front, its button yellow.
    QVERIFY(dialog->articleFrame(1)->isVisibleTo(dialog.get()));
    // isVisibleTo() tells whether the frame would be seen if the dialog were shown. Plain
    // isVisible() would be false for both frames as long as the dialog itself is hidden.
    QVERIFY(!dialog->articleFrame(2)->isVisibleTo(dialog.get()));
    QCOMPARE(dialog->pageButton(1)->backColor(), kYellow);
    QCOMPARE(dialog->pageButton(2)->backColor(), kSilver);
    // A greyed switch stays greyed until tapped; a tap ticks it, the next unticks it.
    TickBox* box = dialog->tickBox(QStringLiteral("BDRC"));
    box->click();
    QCOMPARE(box->state(), 1);
    box->click();
    QCOMPARE(box->state(), 0);
}

// pictureAt is the path, below the fixture's folder, at which the test puts a file; empty means
// none. The ending "=text" is a mark for the test and not part of the file name: it asks for a
// file with text in it instead of an image.
void TestSettingsDialog::picturePreview_data()
{
    QTest::addColumn<QString>("logoFolder");
    QTest::addColumn<QString>("pictureAt");
    QTest::addColumn<bool>("shown");
    QTest::newRow("in the logo folder") << "Logos"
                                        << "Logos/bild.png" << true;
    QTest::newRow("empty LogoVerz: program folder") << ""
                                                    << "bild.png" << true;
    QTest::newRow("missing picture") << "Logos"
                                     << "" << false;
    QTest::newRow("not a picture") << "Logos"
                                   << "Logos/bild.png=text" << false;
}

void TestSettingsDialog::picturePreview()
{
    QFETCH(QString, logoFolder);
    QFETCH(QString, pictureAt);
    QFETCH(bool, shown);
    // Made for every row, because neither QFile::open() nor QImage::save() creates a missing
    // folder.
    QDir(m_dir->path()).mkpath(QStringLiteral("Logos"));
    if (pictureAt.endsWith(QLatin1String("=text"))) {
        // chopped(5) takes off the five characters of "=text", so "Logos/bild.png=text" becomes
        // "Logos/bild.png". The QFile closes at the end of this block, which puts the text on disk
        // before the dialog looks for the picture.
        QFile file(m_dir->path() + u'/' + pictureAt.chopped(5));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kein Bild");
    } else if (!pictureAt.isEmpty()) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(m_dir->path() + u'/' + pictureAt));
    }
    // The setting holds just the file name; the folder reaches the dialog separately through
    // open().
    writeSettings({{kGeneral, kPicture.key, QStringLiteral("bild.png")}});
    auto dialog = open(logoFolder);
    QCOMPARE(dialog->BonPic()->pixmap().isNull(), !shown);
    // The field keeps the stored name even when no picture could be loaded from it.
    QCOMPARE(dialog->field(QStringLiteral("SBONBild"))->text(), QStringLiteral("bild.png"));
}

// Types into a field on each page without saving and switches there and back. Both texts must
// survive, so a page change may neither refill the fields from the file nor clear them.
void TestSettingsDialog::pagesSwitchAndKeepTexts()
{
    auto dialog = open();
    dialog->field(QStringLiteral("SA2"))->setText(QStringLiteral("Bier"));
    dialog->pageButton(2)->click();
    QVERIFY(!dialog->articleFrame(1)->isVisibleTo(dialog.get()));
    QVERIFY(dialog->articleFrame(2)->isVisibleTo(dialog.get()));
    QCOMPARE(dialog->pageButton(1)->backColor(), kSilver);
    QCOMPARE(dialog->pageButton(2)->backColor(), kYellow);
    dialog->field(QStringLiteral("SA30"))->setText(QStringLiteral("Wurst"));
    dialog->pageButton(1)->click();
    QVERIFY(dialog->articleFrame(1)->isVisibleTo(dialog.get()));
    QCOMPARE(dialog->pageButton(1)->backColor(), kYellow);
    QCOMPARE(dialog->field(QStringLiteral("SA2"))->text(), QStringLiteral("Bier"));
    QCOMPARE(dialog->field(QStringLiteral("SA30"))->text(), QStringLiteral("Wurst"));
}

namespace {
// The Delete key as X11 delivers it: with the text DEL (0x7F).
void deleteKey(QWidget* field)
{
    // The event is built by hand so that its text is surely DEL. A filter that judged keys by
    // their text alone would swallow it as a character not allowed in a price. sendEvent()
    // delivers at once and does not take ownership, so an event on the stack is fine.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QCoreApplication::sendEvent(field, &key);
    }
}
} // namespace

void TestSettingsDialog::priceFilter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // The period is dropped, not turned into a comma, so "2.50" ends as 250.
    QTest::newRow("period swallowed") << "2.50"
                                      << "250";
    QTest::newRow("comma") << "2,50"
                           << "2,50";
    QTest::newRow("blank") << "1 5"
                           << "1 5";
    QTest::newRow("letters and minus") << "-a3b"
                                       << "3";
    QTest::newRow("backspace") << "25\b"
                               << "2";
    // "<" stands for the left arrow, DEL for the Delete key.
    QTest::newRow("delete") << "253<<\x7f"
                            << "23";
}

void TestSettingsDialog::priceFilter()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    auto dialog = open();
    QLineEdit* price = dialog->field(QStringLiteral("SP7"));
    // Removes the stored price, so that the result consists of nothing but the keys sent below.
    price->clear();
    // Sends the keys one at a time, as the filter works on single key events. For "253<<" and DEL
    // the cursor goes from the end to before the 5, Delete removes the 5, and "23" is left.
    for (QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(price, Qt::Key_Backspace);
        else if (c == u'\x7f')
            deleteKey(price);
        else if (c == u'<')
            QTest::keyClick(price, Qt::Key_Left);
        else
            QTest::keyClicks(price, QString(c));
    }
    QCOMPARE(price->text(), shown);
}

void TestSettingsDialog::priceFilterWithoutKeys()
{
    auto dialog = open();
    QLineEdit* price = dialog->field(QStringLiteral("SP3"));
    // Differs on purpose from the stored "1,": if Enter pressed the save button, the file would
    // change and the check of stored() below would notice.
    price->setText(QStringLiteral("1"));
    price->end(false);
    // A paste that got through would show either way: unfiltered as "19.99x", filtered as "1999".
    QGuiApplication::clipboard()->setText(QStringLiteral("9.99x"));
    // Paste, cut and copy shortcuts do nothing; Enter presses no button.
    QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(price, Qt::Key_Insert, Qt::ShiftModifier);
    // Without a selection a cut would have nothing to remove, and the test could not tell a
    // blocked shortcut from an idle one.
    price->selectAll();
    QTest::keyClick(price, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(price, Qt::Key_Return);
    QCOMPARE(price->text(), QStringLiteral("1"));
    QCOMPARE(stored(kTasten, articlePrice(3)), QStringLiteral("1,")); // nothing saved
    // No context menu to paste from.
    QCOMPARE(price->contextMenuPolicy(), Qt::NoContextMenu);
    // An on-screen keyboard's text is filtered too.
    price->end(false);
    // Input methods deliver text in their own event and not as key presses, so the filter has to
    // cover this path as well. The cursor was moved to the end without a selection, so the text is
    // appended: "2.5-x0" loses the period, the minus and the x, and "1" becomes "1250".
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("2.5-x0"));
    QCoreApplication::sendEvent(price, &typed);
    QCOMPARE(price->text(), QStringLiteral("1250"));
}

void TestSettingsDialog::renamingStoresAtOnce()
{
    auto dialog = open();
    // The first box cancelled, the second answered.
    m_prompts.textAnswers = {QString(), QStringLiteral("Grill & Bar")};
    // One click asks for both page names in turn and takes the answers in the order of the list.
    dialog->GRPNT1_Click();
    // Cancelling the first box must not keep the second from being asked.
    QCOMPARE(m_prompts.count(QStringLiteral("input")), 2);
    QCOMPARE(m_prompts.shown[0].title, QStringLiteral("Name Seite 1"));
    QCOMPARE(m_prompts.shown[0].text, QStringLiteral("Bitte den Namen f\u00FCr Seite 1 eingeben"));
    QCOMPARE(m_prompts.shown[1].title, QStringLiteral("Name Seite 2"));
    // The cancelled box leaves the old name in the file instead of emptying it.
    QCOMPARE(stored(kGeneral, kPageName1.key), QStringLiteral("Getr\u00E4nke"));
    QCOMPARE(stored(kGeneral, kPageName2.key), QStringLiteral("Grill & Bar"));
    // Shown as "Grill & Bar": Qt would take a single "&" for a shortcut mark and hide it.
    QCOMPARE(dialog->articleFrame(2)->title(), QStringLiteral("Grill && Bar"));
    QCOMPARE(dialog->pageButton(2)->text(), QStringLiteral("Seite-2  Grill && Bar"));
    QCOMPARE(dialog->pageButton(1)->text(), QStringLiteral("Seite-1  Getr\u00E4nke"));
    // Stored before "Speichern" and kept after "Schließen".
    dialog->field(QStringLiteral("SA1"))->setText(QStringLiteral("verworfen"));
    dialog->Schliessen_Click();
    QCOMPARE(stored(kGeneral, kPageName2.key), QStringLiteral("Grill & Bar"));
    QCOMPARE(stored(kTasten, articleName(1)), QStringLiteral("Taste 1"));
}

void TestSettingsDialog::savingStoresEveryField()
{
    auto dialog = open();
    dialog->field(QStringLiteral("SA20"))->setText(QStringLiteral("Gl\u00FChwein"));
    dialog->field(QStringLiteral("SP20"))->setText(QStringLiteral("3,50"));
    // An emptied price is stored as "0", whereas the name of one blank set next is stored as that
    // blank.
    dialog->field(QStringLiteral("SP21"))->clear();
    dialog->field(QStringLiteral("SA22"))->setText(QStringLiteral(" "));
    dialog->field(QStringLiteral("BIDFS"))->clear();
    dialog->field(QStringLiteral("SDFS"))->clear();
    dialog->field(QStringLiteral("KBBA"))->setText(QStringLiteral("100"));
    dialog->tickBox(QStringLiteral("WSSStart"))->click();
    dialog->Speichern_Click();
    QCOMPARE(stored(kTasten, articleName(20)), QStringLiteral("Gl\u00FChwein"));
    QCOMPARE(stored(kTasten, articlePrice(20)), QStringLiteral("3,50"));
    QCOMPARE(stored(kTasten, articlePrice(21)), QStringLiteral("0"));
    QVERIFY(fileBytes().contains("\r\nTN22= \r\n")); // a blank is kept (it reads back empty)
    // Emptied size fields are not stored as empty, and they do not share one fallback: this
    // setting ends at 0, the next at 10.
    QCOMPARE(stored(kGeneral, kIdFontSize.key), QStringLiteral("0"));
    QCOMPARE(stored(kGeneral, kDateFontSize.key), QStringLiteral("10"));
    QCOMPARE(stored(kAuswertung, kOpeningCash.key), QStringLiteral("100"));
    QCOMPARE(stored(kGeneral, kWebServerStart.key), QStringLiteral("1"));
    // Not touched in this test: saving has to write back switches nobody tapped with the value
    // they had.
    QCOMPARE(stored(kGeneral, kNoDrawer.key), QStringLiteral("1"));
    QCOMPARE(stored(kGeneral, kPassword.key), QString());
    // The file is Windows-1252: one byte for the "ü".
    QVERIFY(fileBytes().contains("TN20=Gl\xFChwein\r\n"));
    // Fields stay as typed (no refill), the dialog stays open; a second press writes the same.
    QCOMPARE(dialog->field(QStringLiteral("SP21"))->text(), QString());
    // Saving twice has to give the same bytes. SP21 is a case in point: the field stays empty
    // while the file holds "0", and the second press must arrive at "0" again.
    const QByteArray once = fileBytes();
    dialog->Speichern_Click();
    QCOMPARE(fileBytes(), once);
    // A save that works shows no prompt at all.
    QCOMPARE(m_prompts.shown.size(), std::size_t(0));
}

void TestSettingsDialog::savingToAReadOnlyFileTellsAndKeepsIt()
{
    auto dialog = open();
    const QString path = SettingsFile(services().program).IniPath();
    const QByteArray before = fileBytes();
    // Takes away the write permission only after the dialog has opened, so both the save and the
    // reset meet a file they can read but not change.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    dialog->field(QStringLiteral("SA1"))->setText(QStringLiteral("Neu"));
    dialog->Speichern_Click();
    // Agrees to the reset question, so that the reset really tries to write.
    m_prompts.yesNoAnswers = {true};
    dialog->ZZR_Click();
    // Restored before the first check, because a failing QCOMPARE leaves the function at once and
    // the file would stay read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(fileBytes(), before);
    // One warning for the failed save and one for the failed reset. The save came first, so its
    // text is in shown[0].
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 2);
    QVERIFY2(m_prompts.shown[0].text.contains(QStringLiteral("Keine Einstellung")),
             qPrintable(m_prompts.texts()));
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("Artikelnamen und Preise")));
    QVERIFY(m_prompts.texts().contains(QStringLiteral("nicht zur\u00FCckgesetzt")));
    // What was typed is still there to try again.
    QCOMPARE(dialog->field(QStringLiteral("SA1"))->text(), QStringLiteral("Neu"));
    QCOMPARE(dialog->field(QStringLiteral("KSSt"))->text(), QStringLiteral("0"));
}

// A lone LF inside a line of an article list, a pasted name over several lines and a
// picture name with a line break all end up in one line each of the settings file.
void TestSettingsDialog::lineBreaksNeverSplitTheFile()
{
    // A value other than zero, so that the end of the test can tell a reset from a setting left
    // alone.
    writeSettings({{kAuswertung, kTakings.key, QStringLiteral("12,5")}});
    QByteArray list;
    // Builds 108 lines, each ended by CRLF: 36 names, 36 prices, then 36 lines of " 255 ". The
    // first name holds two lone LFs. A loader that also split at LF would see 110 lines and shift
    // everything after the first name by two.
    for (int n = 1; n <= 108; ++n)
        list += (n == 1    ? QByteArray("Bier\n[Auswertung]\nKSumme=99999")
                 : n <= 36 ? "Name" + QByteArray::number(n)
                 : n <= 72 ? QByteArray("1,50")
                           : QByteArray(" 255 ")) +
                "\r\n";
    const QString listPath = m_dir->filePath(QStringLiteral("Artikellisten/lf.txt"));
    QDir(m_dir->path()).mkpath(QStringLiteral("Artikellisten"));
    QFile listFile(listPath);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.write(list);
    // Closed by hand, because listFile lives until the end of the function and the bytes must be
    // on disk before the dialog loads them.
    listFile.close();

    auto dialog = open();
    m_prompts.textAnswers = {listPath};
    dialog->ArtikelLoad_Click();
    QLineEdit* name = dialog->field(QStringLiteral("SA2"));
    // Comes after the load, which fills the names from the list; done earlier, the pasted text
    // would be overwritten.
    name->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("Cola\r\n[General]\r\nPasswd=\r\n"));
    // Name fields do take Ctrl+V, unlike the price fields.
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    dialog->field(QStringLiteral("SBONBild"))->setText(QStringLiteral("Logo\nneu.jpg"));
    // The first answer renames page 1, the null one cancels the box for page 2.
    m_prompts.textAnswers = {QStringLiteral("Grill\r\nBar"), QString()};
    dialog->GRPNT1_Click();
    // Each field shows the one line it will store.
    QCOMPARE(dialog->field(QStringLiteral("SA1"))->text(),
             QStringLiteral("Bier [Auswertung] KSumme=99999"));
    // Each CRLF pair becomes one blank, not two. The pasted text has three pairs, the last at its
    // end, hence the trailing blank.
    QCOMPARE(name->text(), QStringLiteral("Cola [General] Passwd= "));
    QCOMPARE(dialog->articleFrame(1)->title(), QStringLiteral("Grill Bar"));
    dialog->Speichern_Click();

    const QByteArray file = fileBytes();
    // Exactly one line may consist of the section name alone, the real header. The same words
    // inside the value of TN1 do not count, as no line break surrounds them there.
    QCOMPARE(file.count("\r\n[Auswertung]\r\n"), 1);
    QCOMPARE(file.count("\r\n[General]\r\n"), 1);
    QVERIFY(!file.contains("\n[Auswertung]\n") && !file.contains("\rKSumme"));
    QVERIFY(file.contains("\r\nTN1=Bier [Auswertung] KSumme=99999\r\n"));
    // Without the trailing blank the field showed: it is lost when the value is read back.
    QCOMPARE(stored(kTasten, articleName(2)), QStringLiteral("Cola [General] Passwd="));
    QCOMPARE(stored(kGeneral, kPageName1.key), QStringLiteral("Grill Bar"));
    QCOMPARE(stored(kGeneral, kPicture.key), QStringLiteral("Logo neu.jpg"));
    // The loaded list reset the takings; nothing injected changed them.
    QCOMPARE(stored(kAuswertung, kTakings.key), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, salesCounter(1)), QStringLiteral("0"));
}

void TestSettingsDialog::counterReset()
{
    writeSettings({{kAuswertung, kOpeningCash.key, QStringLiteral("50")},
                   {kAuswertung, kTakings.key, QStringLiteral("123,4")},
                   {kAuswertung, salesCounter(7), QStringLiteral("9")},
                   {kGeneral, kVoucherNumber.key, QStringLiteral("77")}});
    auto dialog = open();
    const QByteArray before = fileBytes();
    // Declining must leave both the file and the fields alone, which the checks up to KBBA
    // confirm.
    m_prompts.yesNoAnswers = {false};
    dialog->ZZR_Click();
    QCOMPARE(m_prompts.shown.back().kind, QStringLiteral("askPlain"));
    QCOMPARE(m_prompts.shown.back().title, QStringLiteral("Kassenstand l\u00F6schen"));
    QCOMPARE(
        m_prompts.shown.back().text,
        QStringLiteral("Wollen Sie wirklich den Kassenstand und die Z\u00E4hler l\u00F6schen?"));
    QCOMPARE(fileBytes(), before);
    QCOMPARE(dialog->field(QStringLiteral("KBBA"))->text(), QStringLiteral("50"));

    // An unsaved edit, to show that the reset stores the counters only and does not save the other
    // fields along with them.
    dialog->field(QStringLiteral("SA1"))->setText(QStringLiteral("verworfen"));
    m_prompts.yesNoAnswers = {true};
    dialog->ZZR_Click();
    QCOMPARE(dialog->field(QStringLiteral("KBBA"))->text(), QStringLiteral("0"));
    QCOMPARE(dialog->field(QStringLiteral("KSSt"))->text(), QStringLiteral("0"));
    // Closes without saving, so the zeros checked next can only have been stored by the reset
    // itself.
    dialog->Schliessen_Click();
    QCOMPARE(stored(kAuswertung, kOpeningCash.key), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, kTakings.key), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, salesCounter(7)), QStringLiteral("0"));
    // The voucher number is not one of the counters that the reset clears.
    QCOMPARE(stored(kGeneral, kVoucherNumber.key), QStringLiteral("77"));
    QCOMPARE(stored(kTasten, articleName(1)), QStringLiteral("Taste 1"));
}

// firstTitle is the title of the first prompt to appear, which tells whether the day close was
// offered before anything else. "ArtikelCancel" is no button: the test presses ArtikelLoad for it
// and cancels the box for the path. In that row the counters still end at zero, because the
// accepted close has already cleared them.
void TestSettingsDialog::dayCloseOfferedBeforeReset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("sold");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("firstTitle");
    const QString close = QStringLiteral("Tagesabschluss");
    const QString reset = QStringLiteral("Kassenstand l\u00F6schen");
    const QString load = QStringLiteral("Wichtiger Hinweis");
    QTest::newRow("reset, close taken") << "ZZR" << true << QList<bool>{true} << true << close;
    // Two answers, as declining the close leads on to the usual reset question. The row before has
    // one, because an accepted close is not followed by a second question.
    QTest::newRow("reset, close declined")
        << "ZZR" << true << QList<bool>{false, true} << false << close;
    QTest::newRow("reset, nothing sold") << "ZZR" << false << QList<bool>{true} << false << reset;
    QTest::newRow("article list, close taken")
        << "ArtikelLoad" << true << QList<bool>{true} << true << close;
    QTest::newRow("article list cancelled after the close")
        << "ArtikelCancel" << true << QList<bool>{true} << true << close;
    QTest::newRow("article list, nothing sold")
        << "ArtikelLoad" << false << QList<bool>{} << false << load;
}

void TestSettingsDialog::dayCloseOfferedBeforeReset()
{
    QFETCH(QString, button);
    QFETCH(bool, sold);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, closed);
    QFETCH(QString, firstTitle);
    // Without sales the settings from init() stay in force, and no close is to be offered.
    if (sold)
        writeSettings({{kAuswertung, kTakings.key, QStringLiteral("12,5")},
                       {kAuswertung, salesCounter(7), QStringLiteral("5")}});
    // Declared before the dialog, which is given its address. Locals are destroyed in reverse
    // order, so the printer outlives the dialog.
    RecordingPagePrinter printer;
    auto dialog = open();
    // Needed for the close to be offered. counterReset() leaves this call out, and there the reset
    // question comes first although takings are stored.
    dialog->setDayClose(&printer, &m_clock);
    m_prompts.yesNoAnswers.assign(answers.begin(), answers.end());
    // TOVI_TEST_FIXTURES has to name the folder with article-list.txt; when it is unset, the path
    // shrinks to "/article-list.txt".
    m_prompts.textAnswers = {button == u"ArtikelCancel"
                                 ? QString()
                                 : qEnvironmentVariable("TOVI_TEST_FIXTURES") +
                                       "/article-list.txt"};
    dialog->button(button == u"ArtikelCancel" ? QStringLiteral("ArtikelLoad") : button)->click();
    QCOMPARE(m_prompts.shown.front().title, firstTitle);
    // The number 0001 expects a folder without earlier closes, and rows that decline expect no
    // file at all, so nothing may carry over from the row before.
    QCOMPARE(QFile::exists(
                 m_dir->filePath(QStringLiteral("Protokolle/Abschl\u00FCsse/Abschluss_0001.csv"))),
             closed);
    QCOMPARE(printer.documents().size(), size_t(closed ? 1 : 0));
    // Taken or not, the counters end at zero, and a close asks no second time.
    QCOMPARE(stored(kAuswertung, salesCounter(7)), QStringLiteral("0"));
    QCOMPARE(stored(kAuswertung, kTakings.key), QStringLiteral("0"));
    QCOMPARE(dialog->field(QStringLiteral("KSSt"))->text(), QStringLiteral("0"));
    int resetQuestions = 0;
    for (const auto& shown : m_prompts.shown)
        resetQuestions += shown.title == QStringLiteral("Kassenstand l\u00F6schen") ? 1 : 0;
    // The reset question is due only for ZZR without a close, that is when the close was declined
    // or nothing was sold. Loading a list never asks it.
    QCOMPARE(resetQuestions, button == u"ZZR" && !closed ? 1 : 0);
}

// An empty action leaves the field alone, "\b" presses Backspace once, and other text is typed key
// by key.
void TestSettingsDialog::passwordField_data()
{
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("opensWith"); // empty: no password afterwards
    QTest::newRow("untouched keeps") << "Alt"
                                     << ""
                                     << "Alt";
    QTest::newRow("deleting clears") << "Alt"
                                     << "\b"
                                     << "";
    QTest::newRow("typing replaces") << "Alt"
                                     << "Neu 1"
                                     << "Neu 1";
    QTest::newRow("typing sets one") << ""
                                     << "Neu 1"
                                     << "Neu 1";
    QTest::newRow("untouched stays none") << ""
                                          << ""
                                          << "";
}

void TestSettingsDialog::passwordField()
{
    QFETCH(QString, storedBefore);
    QFETCH(QString, action);
    QFETCH(QString, opensWith);
    // No password is stored as an empty value and not as the hash of an empty text.
    const QString hashBefore =
        storedBefore.isEmpty() ? QString() : SettingsPassword::hash(storedBefore).value();
    writeSettings({{kGeneral, kPassword.key, hashBefore}});
    auto dialog = open();
    KeptPasswordField* field = dialog->PASSTF();
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    // The stored hash is never in the field.
    QVERIFY(hashBefore.isEmpty() || !field->text().contains(hashBefore));
    // With a password stored the field holds some text, which merely shows that there is one;
    // without a password it is empty.
    QCOMPARE(field->text().isEmpty(), hashBefore.isEmpty());
    // A single Backspace has to clear the whole password, not just its last character.
    if (action == u"\b")
        QTest::keyClick(field, Qt::Key_Backspace);
    else if (!action.isEmpty())
        QTest::keyClicks(field, action);
    dialog->Speichern_Click();

    const QString after = stored(kGeneral, kPassword.key);
    // A field nobody touched must give back the very same hash; hashing the text shown in the
    // field would replace the password.
    if (action.isEmpty())
        QCOMPARE(after, hashBefore);
    QCOMPARE(SettingsPassword::isSet(after), !opensWith.isEmpty());
    if (!opensWith.isEmpty()) {
        QVERIFY(SettingsPassword::isHash(after));
        QVERIFY(SettingsPassword::matches(after, opensWith));
        // The typed password must not appear in the file in readable form.
        QVERIFY(!fileBytes().contains(opensWith.toLatin1()));
    }
    // After saving the field again stands for the stored password.
    QVERIFY(!field->touched());
}

// Supplies main() with the application object that widgets need. The .moc include after it has to
// stay, because the class with Q_OBJECT is declared in a .cpp file and its meta-object code would
// otherwise be missing at link time.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
