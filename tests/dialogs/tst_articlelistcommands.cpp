/*
 * Drives ArticleListCommands through saving and loading article lists, with RecordingUserPrompts
 * giving the scripted file names and keeping the messages shown. A list goes from assortment() to
 * a file and back, and the settings file is then read to see which values changed: loading resets
 * the counters and stores the colours, but leaves names and prices alone. Refused or cancelled
 * loads must change nothing. The last two tests use QtUserPrompts itself, for the filter text and
 * one run of Qt's file dialog.
 */
#include "base/settings/SettingsSchema.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingUserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/ArticleListCommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

// "Artikel speichern" and "Artikel laden" as the settings dialog calls them.
class TestArticleListCommands : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void saveAndLoadRestoreEverythingAndResetCounters();
    void nothingChangesWhenNothingIsLoaded_data();
    void nothingChangesWhenNothingIsLoaded();
    void saveIntoReadOnlyFolderIsTold();
    void filterBecomesTwoGermanQtFilters();
    void qtSaveDialogAddsNoExtension();

private:
    // Returns a new object on each call, so setting() doesn't rely on the object that the commands
    // under test work with.
    SettingsFile settingsFile() { return SettingsFile(ProgramInfo::forFolder(m_dir->path())); }
    QString setting(const QString& section, const QString& key)
    {
        return settingsFile().IniRead(section, key);
    }
    void fillCounters();
    void verifyCountersUntouched();
};

namespace {
using SettingsSchema::kAuswertung;
using KeyColors = ButtonColors::KeyColors;

// Every key gets its own name, price and colour, so entries that are swapped or shifted on the way
// through the file show up in the comparison.
ArticleList assortment()
{
    ArticleList list;
    for (int k = 0; k < 36; ++k) {
        list.names[k] = QStringLiteral("Artikel %1").arg(k + 1);
        list.prices[k] = QStringLiteral("%1,50").arg(k + 1);
        list.colors[k] = std::uint32_t(1000 * (k + 1));
    }
    // The euro sign, umlauts and sharp s check that the file's encoding keeps them.
    list.names[0] = QStringLiteral("Gl\u00FChwein \u20AC");
    list.names[1] = QStringLiteral("Stra\u00DFenfest-W\u00FCrstchen");
    // An empty price must come back empty and must not shift the lines after it.
    list.prices[3] = QString();
    list.colors[4] = 0x8000000Fu; // system colour: negative in the file
    list.colors[5] = 0x80000012u;
    return list;
}
} // namespace

void TestArticleListCommands::init()
{
    resetFixture();
    writeSettings();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Artikellisten")));
}

// Fills the figures with values other than zero, so that a reset and an untouched file can be told
// apart.
void TestArticleListCommands::fillCounters()
{
    std::vector<SettingsFile::Entry> counters{
        {kAuswertung, SettingsSchema::kOpeningCash.key, "150"},
        {kAuswertung, SettingsSchema::kTakings.key, "987,5"}};
    for (int k = 1; k <= 36; ++k)
        counters.push_back({kAuswertung, SettingsSchema::salesCounter(k), QString::number(k)});
    settingsFile().IniWriteAll(counters);
}

void TestArticleListCommands::verifyCountersUntouched()
{
    QCOMPARE(setting(kAuswertung, SettingsSchema::kOpeningCash.key), QStringLiteral("150"));
    QCOMPARE(setting(kAuswertung, SettingsSchema::kTakings.key), QStringLiteral("987,5"));
    QCOMPARE(setting(kAuswertung, SettingsSchema::salesCounter(36)), QStringLiteral("36"));
}

void TestArticleListCommands::saveAndLoadRestoreEverythingAndResetCounters()
{
    SettingsFile settings = settingsFile();
    ArticleListCommands commands(settings, m_prompts);
    QCOMPARE(commands.folder(), m_dir->filePath(QStringLiteral("Artikellisten")));

    // Typed without extension: saved under exactly that name.
    const QString path = commands.folder() + QStringLiteral("/Sommerfest");
    m_prompts.textAnswers = {path};
    QVERIFY(commands.ArtikelSave_Click(assortment()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_prompts.shown.size(), std::size_t(0));

    fillCounters();
    m_prompts.textAnswers = {path};
    KeyColors onKeys{};
    int applied = 0;
    // The callback receives the loaded colours for the keys; the counter proves that it runs
    // exactly once per load.
    const auto loaded = commands.ArtikelLoad_Click(KeyColors{}, [&](const KeyColors& c) {
        onKeys = c;
        ++applied;
    });
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->names, assortment().names);
    QCOMPARE(loaded->prices, assortment().prices);
    QCOMPARE(loaded->colors, assortment().colors);
    QCOMPARE(applied, 1);
    QCOMPARE(onKeys, assortment().colors);

    // The count covers the whole test: saving was silent, so the single message is the warning
    // about the reset.
    QCOMPARE(m_prompts.shown.size(), std::size_t(1));
    QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("notice"));
    QCOMPARE(m_prompts.shown[0].title, QStringLiteral("Wichtiger Hinweis"));
    QCOMPARE(m_prompts.shown[0].text,
             QStringLiteral("Beim laden von Artikellisten werden alle Verkaufsz\u00E4hler "
                            "zur\u00FCckgesetzt !!!"));

    QCOMPARE(setting(kAuswertung, SettingsSchema::kOpeningCash.key), QStringLiteral("0"));
    QCOMPARE(setting(kAuswertung, SettingsSchema::kTakings.key), QStringLiteral("0"));
    for (int k = 1; k <= 36; ++k)
        QCOMPARE(setting(kAuswertung, SettingsSchema::salesCounter(k)), QStringLiteral("0"));
    // The colours are in the file at once, not only at program end.
    QCOMPARE(setting(SettingsSchema::kTasten, SettingsSchema::articleColor(1)),
             QStringLiteral("1000"));
    // Colour values keep red in the lowest byte: 1000 is 0x0003E8, which gives red E8, green 03,
    // blue 00.
    QCOMPARE(setting(SettingsSchema::kWebColor, SettingsSchema::webColor(1)),
             QStringLiteral("#E80300"));
    // Names and prices wait for "Speichern".
    QVERIFY(setting(SettingsSchema::kTasten, SettingsSchema::articleName(1)) !=
            assortment().names[0]);
}

void TestArticleListCommands::nothingChangesWhenNothingIsLoaded_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the dialog is cancelled
    QTest::addColumn<QString>("told");
    QTest::newRow("cancelled") << QByteArray() << "";
    // One short of the 3 * 36 = 108 names, prices and colours in a list. The message must report
    // the number of lines found.
    QTest::newRow("107 lines") << QByteArray("x\r\n").repeated(107) << "107 Zeilen";
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1A\n\x00\x00", 10) << "keinen Text";
}

void TestArticleListCommands::nothingChangesWhenNothingIsLoaded()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    fillCounters();
    const QString before = setting(SettingsSchema::kTasten, SettingsSchema::articleColor(1));
    if (!content.isEmpty()) {
        const QString path = m_dir->filePath(QStringLiteral("Artikellisten/falsch.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // For the "cancelled" row this is skipped, and the missing answer makes the prompt act as
        // a cancelled dialog.
        m_prompts.textAnswers = {path};
    }
    SettingsFile settings = settingsFile();
    ArticleListCommands commands(settings, m_prompts);
    bool applied = false;
    QVERIFY(!commands.ArtikelLoad_Click(KeyColors{}, [&](const KeyColors&) { applied = true; }));
    QVERIFY(!applied);
    verifyCountersUntouched();
    QCOMPARE(setting(SettingsSchema::kTasten, SettingsSchema::articleColor(1)), before);
    // The notice about the counters comes even when the dialog is cancelled, so it is shown
    // whatever the outcome; a warning follows only when a chosen file is refused.
    QCOMPARE(m_prompts.count(QStringLiteral("notice")), 1);
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), told.isEmpty() ? 0 : 1);
    QVERIFY2(m_prompts.texts().contains(told), qPrintable(m_prompts.texts()));
}

void TestArticleListCommands::saveIntoReadOnlyFolderIsTold()
{
    SettingsFile settings = settingsFile();
    ArticleListCommands commands(settings, m_prompts);
    const QString path = commands.folder() + QStringLiteral("/neu.txt");
    QFile::setPermissions(commands.folder(), QFile::ReadOwner | QFile::ExeOwner);
    m_prompts.textAnswers = {path};
    const bool saved = commands.ArtikelSave_Click(assortment());
    // Given back before the checks, because a failing one would leave the function with the folder
    // still read-only.
    QFile::setPermissions(commands.folder(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(m_prompts.count(QStringLiteral("warn")), 1);
    QVERIFY(m_prompts.texts().contains(QStringLiteral("NICHT gespeichert")));

    // Cancelled: nothing written, nothing said.
    m_prompts = RecordingUserPrompts();
    // The fresh prompts object holds no answer, which counts as cancelling, and no earlier
    // messages.
    QVERIFY(!commands.ArtikelSave_Click(assortment()));
    QVERIFY(m_prompts.shown.empty());
}

void TestArticleListCommands::filterBecomesTwoGermanQtFilters()
{
    // Input alternates between a label and its patterns, separated by "|". Qt wants the patterns
    // in brackets, separated by spaces instead of semicolons, and ";;" between filters.
    QCOMPARE(QtUserPrompts::qtFilter(ArticleListCommands::kFilter),
             QStringLiteral("Textdatei (*.txt);;alle Dateien (*.*)"));
    QCOMPARE(QtUserPrompts::qtFilter(QStringLiteral("Bilder|*.jpg;*.png")),
             QStringLiteral("Bilder (*.jpg *.png)"));
}

// The one real run of the file dialog: Qt's own, in the list folder, two filters, and a
// name typed without extension comes back as typed.
void TestArticleListCommands::qtSaveDialogAddsNoExtension()
{
    const QString folder = m_dir->filePath(QStringLiteral("Artikellisten"));
    QStringList filters;
    QString shownFolder;
    bool own = false;
    // saveFileName() blocks until the dialog closes, so this is queued beforehand and runs inside
    // the dialog's own event loop. If no file dialog is active it returns early, `own` stays false
    // and the first check fails.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        own = dialog->testOption(QFileDialog::DontUseNativeDialog);
        filters = dialog->nameFilters();
        shownFolder = dialog->directory().absolutePath();
        dialog->selectFile(QStringLiteral("Sommerfest"));
        // Called by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QtUserPrompts prompts;
    const QString chosen = prompts.saveFileName(nullptr, folder, ArticleListCommands::kFilter);
    QVERIFY(own);
    QCOMPARE(filters, (QStringList{"Textdatei (*.txt)", "alle Dateien (*.*)"}));
    QCOMPARE(shownFolder, QDir(folder).absolutePath());
    QCOMPARE(chosen, QDir(folder).absoluteFilePath(QStringLiteral("Sommerfest")));
}

// Unlike the guiless variant this creates a QApplication, which the file dialog needs.
QTEST_MAIN(TestArticleListCommands)
#include "tst_articlelistcommands.moc"
