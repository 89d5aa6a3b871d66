/*
 * Plays scripted conversations against the festival report command and compares which boxes
 * appeared, which files were written and what the last box said. init() lays out a fresh copy of
 * the register folders, and each data row supplies the answers in the order the command asks for
 * them. RecordingUserPrompts hands those answers out and records the boxes shown.
 */
#include "core/dialogs/FestivalReportCommand.h"
#include "core/os/Clock.h"
#include "core/windowing/UserPrompts.h"
#include "support/FakeClock.h"
#include "support/FixtureCopy.h"
#include "support/RecordingUserPrompts.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

// The organiser's conversation behind "Festival-Auswertung": folders one after another,
// then the file, then one box that says what was written.
class TestFestivalReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void conversation_data();
    void conversation();

private:
    // Root of the copied folders and target of the report. Just its top level is searched for
    // written files, so those inside the register folders do not count.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestFestivalReportCommand::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    copyFixture(QStringLiteral("festival"), m_root->path());
    // A folder without any register data, for the row in which such a choice is turned down.
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("Leer"))));
}

void TestFestivalReportCommand::conversation_data()
{
    QTest::addColumn<QStringList>("texts"); // folders chosen, then the file; "@" the root
    QTest::addColumn<QList<bool>>("more");  // answers to "Noch eine Kasse hinzufügen?"
    QTest::addColumn<QStringList>("boxes"); // kinds of what was shown, in order
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("lastText");

    // The second register is named by its Protokolle subfolder and still accepted. The hints turn
    // the closing box into a warning.
    QTest::newRow("two registers, name without extension")
        << QStringList{"@/Getraenke", "@/Essen/Protokolle", "@/Bericht"} << QList<bool>{true, false}
        << QStringList{"folder", "askPlain", "folder", "askPlain", "warn"}
        << QStringList{"Bericht.csv", "Bericht.pdf"}
        << "2 Kassen, 2 Tage, 10 Einheiten, Umsatz 29,50 \u20AC.\nACHTUNG: 2 Hinweise";
    // A given ending is kept in its own spelling, and the CSV goes beside it. f.PDF precedes f.csv
    // because QDir::Name sorts capitals first.
    QTest::newRow("one register, all counted")
        << QStringList{"@/Getraenke", "@/f.PDF"} << QList<bool>{false}
        << QStringList{"folder", "askPlain", "inform"} << QStringList{"f.PDF", "f.csv"}
        << "1 Kasse, 2 Tage, 7 Einheiten, Umsatz 20,50 \u20AC.";
    // Leer brings a warning and no question about another register. "@/Essen/" is recognised as
    // "@/Essen" despite the slash and warned about too, so a single yes is enough for the whole
    // row.
    QTest::newRow("no register folder, then the same one twice, then cancelled")
        << QStringList{"@/Leer", "@/Essen", "@/Essen/", ""} << QList<bool>{true}
        << QStringList{"folder", "warn", "folder", "askPlain", "folder", "warn", "folder"}
        << QStringList() << "";
    QTest::newRow("cancelled at the first folder")
        << QStringList{""} << QList<bool>{} << QStringList{"folder"} << QStringList() << "";
    QTest::newRow("cancelled at the file")
        << QStringList{"@/Essen", ""} << QList<bool>{false} << QStringList{"folder", "askPlain"}
        << QStringList() << "";
}

void TestFestivalReportCommand::conversation()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, more);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, written);
    QFETCH(QString, lastText);

    RecordingUserPrompts prompts;
    // Taken by value because replace() alters the string in place.
    for (QString text : texts)
        prompts.textAnswers.push_back(text.replace(u'@', m_root->path()));
    for (bool answer : more)
        prompts.yesNoAnswers.push_back(answer);
    FakeClock clock(QDateTime(QDate(2026, 8, 3), QTime(9, 0)));
    FestivalReportCommand command(
        ProgramInfo::forFolder(m_root->filePath(QStringLiteral("Getraenke"))), clock, prompts);
    // run() must return true exactly when the row expects files; cancelling at either stage gives
    // false.
    QCOMPARE(command.run(), !written.isEmpty());

    QStringList kinds;
    for (const auto& shown : prompts.shown)
        kinds << shown.kind;
    QCOMPARE(kinds, boxes);
    QStringList files = QDir(m_root->path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, written);
    // The last box may say more than the row lists, so the text is searched for rather than
    // compared.
    if (!lastText.isEmpty())
        QVERIFY2(prompts.shown.back().text.contains(lastText), qPrintable(prompts.texts()));
}

QTEST_MAIN(TestFestivalReportCommand)
#include "tst_festivalreportcommand.moc"
