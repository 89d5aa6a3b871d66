/*
 * Checks a picture chooser against a temporary folder of pictures, unreadable files and
 * look-alikes that init() builds anew for each test and each data row. open() creates the dialog
 * on a folder, and its callback appends the picked name and the loaded picture to m_names and
 * m_pictures, which the tests compare with the rows they selected. Some tests pass such a picture
 * on to PicturePreview::show() to check what a label would display. init() has to run before
 * open(), since it creates the folder and empties both lists.
 */
#include "core/settings/LogoPictures.h"
#include "core/windowing/Twips.h"
#include "ui/dialogs/Bildauswahl.h"
#include "ui/dialogs/PicturePreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The picture chooser: JPEG names of the logo folder, each selection handed on at once.
class TestBildauswahl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsOnlyJpegFilesWhateverTheCase();
    void everySelectionIsHandedOnAndTheLastStays();
    void closingWithoutSelectionChangesNothing();
    void arrowKeysChooseToo();
    void aFileThatIsNoPictureKeepsItsNameAndSaysSo();
    void largePicturesAreReadToFitThePreview();
    void logoFolderFollowsTheSetting_data();
    void logoFolderFollowsTheSetting();
    void missingFolderSaysWhereLogosGo();

private:
    Bildauswahl* open(const QString& folder);

    // Replacing the object deletes the old folder, so the files of one test are gone before the
    // next one lists anything.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logos;
    // Grows in step with m_pictures: entry i of both lists comes from the same call of the
    // callback.
    QStringList m_names;
    QList<LogoPictures::Picture> m_pictures;
    // Declared last and so destroyed first: its callback writes into the two lists above, which
    // must still exist then.
    std::unique_ptr<Bildauswahl> m_dialog;
};

namespace {
// The settings dialog's preview BonPic, 2295 x 975 twips.
const QSize kPreviewSize(153, 65);

// A failing QVERIFY leaves just this helper, not its caller. The failure is still recorded, and
// when that happens during init(), QtTest skips the test function that would follow.
void writePicture(const QString& path, const QColor& color, const char* format = "JPG")
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, format));
}
void writeText(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("kein Bild\r\n");
}
} // namespace

void TestBildauswahl::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_logos = m_dir->filePath(QStringLiteral("Logos"));
    QVERIFY(QDir().mkpath(m_logos));
    writePicture(m_logos + QStringLiteral("/Verein.jpg"), Qt::red);
    writePicture(m_logos + QStringLiteral("/FEST.JPG"), Qt::green);
    writePicture(m_logos + QStringLiteral("/anker.Jpg"), Qt::blue);
    writePicture(m_logos + QStringLiteral("/logo.png"), Qt::red, "PNG");
    // Plain text under a .jpg name. The list goes by the name and shows it; only loading it fails.
    writeText(m_logos + QStringLiteral("/kaputt.jpg"));
    writeText(m_logos + QStringLiteral("/notiz.txt"));
    writeText(m_logos + QStringLiteral("/alt.jpg.bak"));
    // Names the settings file could not hold as they are.
    writePicture(m_logos + QStringLiteral("/Fest\nabend.jpg"), Qt::red);
    writePicture(m_logos + QStringLiteral("/ Leer.jpg"), Qt::red);
    // A directory whose name ends like a picture; the listing test expects it to be left out.
    QVERIFY(QDir().mkpath(m_logos + QStringLiteral("/ordner.jpg")));
    m_names.clear();
    m_pictures.clear();
}

// m_dialog owns the dialog, so the returned pointer is valid until the next open(). The corner
// (100, 50) is the known base from which the position test reckons.
Bildauswahl* TestBildauswahl::open(const QString& folder)
{
    m_dialog = std::make_unique<Bildauswahl>(
        folder, QPoint(100, 50), kPreviewSize,
        [this](const QString& name, const LogoPictures::Picture& picture) {
            m_names << name;
            m_pictures << picture;
        });
    return m_dialog.get();
}

// Copies the names out, so the result can still be used after the dialog has been replaced.
QStringList listed(const Bildauswahl& dlg)
{
    QStringList names;
    for (int i = 0; i < dlg.File1()->count(); ++i)
        names << dlg.File1()->item(i)->text();
    return names;
}

void TestBildauswahl::listsOnlyJpegFilesWhateverTheCase()
{
    Bildauswahl* dlg = open(m_logos);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Bildauswahl"));
    // The order ignores case: a case-sensitive sort would put FEST.JPG before anker.Jpg. Other
    // tests pick by row number and rely on it: 0 anker, 1 FEST, 2 kaputt, 3 Verein.
    QCOMPARE(listed(*dlg), (QStringList{"anker.Jpg", "FEST.JPG", "kaputt.jpg", "Verein.jpg"}));
    QCOMPARE(dlg->File1()->currentRow(), -1);
    // isHidden() asks whether the label itself was hidden. isVisible() would be no use here, being
    // false for every child of a dialog that was not shown.
    QVERIFY(dlg->hint()->isHidden());
    // Beside the settings dialog's preview: 8600 twips right, 950 below its corner.
    QCOMPARE(dlg->pos(), QPoint(100 + Twips::toPixels(8600), 50 + Twips::toPixels(950)));
    QCOMPARE(dlg->BFWClose()->text(), QStringLiteral("Schlie\u00DFen"));
}

void TestBildauswahl::everySelectionIsHandedOnAndTheLastStays()
{
    Bildauswahl* dlg = open(m_logos);
    // Rows 3, 0 and 1 in turn: going up as well as down shows that the names arrive in the order
    // of selection, not of the list.
    dlg->File1()->setCurrentRow(3);
    dlg->File1()->setCurrentRow(0);
    dlg->File1()->setCurrentRow(1);
    QCOMPARE(m_names, (QStringList{"Verein.jpg", "anker.Jpg", "FEST.JPG"}));
    QCOMPARE(m_pictures.size(), 3);
    // FEST.JPG was filled with green and Verein.jpg with red. JPEG is lossy, so the middle pixel
    // of the 40 x 20 image is held against a threshold instead of an exact colour.
    QCOMPARE(m_pictures.last().image.pixelColor(20, 10).green() > 200, true);
    QCOMPARE(m_pictures.first().image.pixelColor(20, 10).red() > 200, true);
    dlg->BFWClose()->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // Still three: closing with the button does not hand the last selection on a second time.
    QCOMPARE(m_names.size(), 3);

    QLabel preview;
    preview.resize(153, 65);
    PicturePreview::show(preview, m_pictures.last(), m_names.last());
    QVERIFY(preview.hasScaledContents());
    // The pixmap keeps the picture's own 40 x 20 points; stretching to 153 x 65 is left to the
    // label's scaled contents.
    QCOMPARE(preview.pixmap().size(), QSize(40, 20));
}

void TestBildauswahl::closingWithoutSelectionChangesNothing()
{
    Bildauswahl* dlg = open(m_logos);
    // The list taking the focus marks its first name as current; that is no choice.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dlg->File1(), &focus);
    // Proves that the focus event had its effect. Without it the empty m_names below would say
    // nothing about this case.
    QCOMPARE(dlg->File1()->currentRow(), 0);
    dlg->close();
    QVERIFY(m_names.isEmpty());
}

void TestBildauswahl::arrowKeysChooseToo()
{
    Bildauswahl* dlg = open(m_logos);
    dlg->File1()->setCurrentRow(0);
    // Starts from row 0, which has already handed on anker.Jpg, so one step down adds exactly
    // FEST.JPG.
    QTest::keyClick(dlg->File1(), Qt::Key_Down);
    QCOMPARE(m_names, (QStringList{"anker.Jpg", "FEST.JPG"}));
}

void TestBildauswahl::aFileThatIsNoPictureKeepsItsNameAndSaysSo()
{
    Bildauswahl* dlg = open(m_logos);
    dlg->File1()->setCurrentRow(2);
    // The name is handed on although loading failed; the null image is what tells the receiver.
    QCOMPARE(m_names, QStringList{QStringLiteral("kaputt.jpg")});
    QVERIFY(m_pictures.last().image.isNull());

    QLabel preview;
    PicturePreview::show(preview, m_pictures.last(), m_names.last());
    QVERIFY(preview.pixmap().isNull());
    QCOMPARE(preview.text(), PicturePreview::kUnreadable.arg(QStringLiteral("kaputt.jpg")));
    // A readable one afterwards replaces the note.
    PicturePreview::show(preview,
                         LogoPictures::load(m_logos, QStringLiteral("Verein.jpg"), kPreviewSize),
                         QStringLiteral("Verein.jpg"));
    QVERIFY(preview.text().isEmpty());
    QVERIFY(!preview.pixmap().isNull());
}

// A photo straight from a camera is read scaled to the preview; Qt refuses to decode it
// whole. Only a picture that cannot be read even so is called too large.
void TestBildauswahl::largePicturesAreReadToFitThePreview()
{
    {
        // The inner block frees the 64 million bytes of pixels before the dialog opens.
        QImage photo(8000, 8000, QImage::Format_Grayscale8);
        photo.fill(90);
        QVERIFY(photo.save(m_logos + QStringLiteral("/gross.jpg"), "JPG", 1));
    }
    // A picture of 40000 x 40000 points (its header; the file is tiny).
    QVERIFY(
        QFile::copy(qEnvironmentVariable("TOVI_TEST_FIXTURES") + QStringLiteral("/too-large.png"),
                    m_logos + QStringLiteral("/riesig.jpg")));
    Bildauswahl* dlg = open(m_logos);
    // value(0) gives a null item when a name is not listed; the comparison of m_names would then
    // fail.
    for (const char* name : {"gross.jpg", "riesig.jpg"})
        dlg->File1()->setCurrentItem(
            dlg->File1()->findItems(QLatin1String(name), Qt::MatchExactly).value(0));
    QCOMPARE(m_names, (QStringList{"gross.jpg", "riesig.jpg"}));

    const LogoPictures::Picture& photo = m_pictures[0];
    // Scaled with its proportions kept: the height limits, 65 / 8000 being less than 153 / 8000,
    // so the square photo becomes 65 x 65.
    QCOMPARE(photo.image.size(), QSize(65, 65));
    QLabel preview;
    PicturePreview::show(preview, photo, m_names[0]);
    QVERIFY(!preview.pixmap().isNull());
    QVERIFY(preview.text().isEmpty());

    QVERIFY(m_pictures[1].image.isNull());
    QCOMPARE(m_pictures[1].problem, LogoPictures::Picture::Problem::TooLarge);
    PicturePreview::show(preview, m_pictures[1], m_names[1]);
    QCOMPARE(preview.text(), PicturePreview::kTooLarge.arg(QStringLiteral("riesig.jpg")));
}

void TestBildauswahl::logoFolderFollowsTheSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Logos") << "Logos"
                           << "Logos";
    QTest::newRow("another folder") << "Bilder"
                                    << "Bilder";
    // With an empty setting just Haupt.jpg is expected, so pictures in the subfolders Logos and
    // Bilder must not turn up.
    QTest::newRow("empty: the program folder") << ""
                                               << "";
}

void TestBildauswahl::logoFolderFollowsTheSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("Bilder"))));
    writePicture(m_dir->filePath(QStringLiteral("Bilder/Sommer.jpg")), Qt::yellow);
    writePicture(m_dir->filePath(QStringLiteral("Haupt.jpg")), Qt::yellow);
    const QString path = LogoPictures::folder(ProgramInfo::forFolder(m_dir->path()), setting);
    // Both sides go through absolutePath(), so a trailing slash or similar spelling makes no
    // difference.
    QCOMPARE(QDir(path).absolutePath(), QDir(m_dir->filePath(folder)).absolutePath());
    // For "Logos" the expected names come from a dialog of their own. The open() below destroys
    // that one, which is harmless because listed() returned copies.
    const QStringList expected = setting == u"Bilder" ? QStringList{"Sommer.jpg"}
                                 : setting.isEmpty()  ? QStringList{"Haupt.jpg"}
                                                      : listed(*open(m_logos));
    QCOMPARE(listed(*open(path)), expected);
}

void TestBildauswahl::missingFolderSaysWhereLogosGo()
{
    const QString missing = m_dir->filePath(QStringLiteral("Fehlt"));
    Bildauswahl* dlg = open(missing);
    QCOMPARE(dlg->File1()->count(), 0);
    QVERIFY(!dlg->hint()->isHidden());
    QVERIFY(dlg->hint()->text().contains(QDir::toNativeSeparators(missing)));
    QVERIFY(dlg->hint()->text().contains(QStringLiteral(".jpg")));
}

QTEST_MAIN(TestBildauswahl)
#include "tst_bildauswahl.moc"
