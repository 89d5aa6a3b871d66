/*
 * Exercises the settings code on real files, with a fresh temporary folder for each test. A
 * typical test plants raw bytes, goes through LoadSettings or SettingsFile, and compares the raw
 * bytes afterwards, so that encoding, line ends and untouched keys count as much as the values
 * read. One group checks defaults, repairs and tolerance of damaged content; another takes away
 * permissions and demands that a refused write raises IniWriteError and leaves the file as it was.
 * init() has to run first, since the path helpers use the folder it creates.
 */
#include "base/os/Windows1252.h"
#include "base/settings/IniWriteError.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "core/settings/SettingsContentCheck.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives the same empty result as an empty file, so a caller for whom
// that matters has to check for it.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed when f goes out of scope, so the bytes have been
// written out before the caller opens the same path through SettingsFile.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
// What start-up and a sale do with the settings file, by a user who may not read it. Each
// step that goes wrong sets one bit of the result.
int unreadableFileSteps(const QString& folder)
{
    // Results are collected as bits and not with QVERIFY because this may run in a forked child,
    // whose test failures the parent would not see. All five bits together make 31, which fits
    // into a process exit status.
    int failed = 0;
    SettingsFile s(ProgramInfo::forFolder(folder));
    if (!FileExists(s.IniPath())) // else start-up would write a first-run file
        failed |= 1;
    if (!SettingsContentWarning(s.IniPath()).contains(QStringLiteral("nicht gelesen")))
        failed |= 2;
    // LoadSettings hands a failed write back in its result and does not throw, which is why this
    // step is not wrapped in refused() like the ones below.
    if (!LoadSettings(s).writeError) // the Rollenbreite repair must be refused
        failed |= 4;
    // Tells whether the given write was turned down. Only IniWriteError counts as a refusal;
    // another exception passes through and is not mistaken for one.
    const auto refused = [](auto write) {
        try {
            write();
        } catch (const IniWriteError&) {
            return true;
        }
        return false;
    };
    if (!refused([&] { WriteDefaultSettings(s); }))
        failed |= 8;
    if (!refused([&] { s.IniWriteAll({{"Auswertung", "TZ1", "1"}, {"General", "ID", "1"}}); }))
        failed |= 16;
    return failed;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and before each data row, so no row sees a
    // file left by the one before.
    void init();
    void iniPathIsBesideTheProgram_data();
    void iniPathIsBesideTheProgram();
    void firstRunFileMatchesKeyTables();
    void loadSettingsReadsFirstRun();
    void emptyRollenbreiteIsRepaired();
    void longValueIsCutOnRead();
    void byteOrderMarkIsReadPast_data();
    void byteOrderMarkIsReadPast();
    void missingTakingsCountAsZero();
    void brokenFilesStillLoad_data();
    void brokenFilesStillLoad();
    void randomFilesNeverCrash();
    void readOnlyFileRaises();
    void readOnlyFolderRaises();
    void unreadableFileIsNeverReplaced();
    void unreadableFileIsNeverReplacedForAUser();
    void batchWriteLandsWhole();

private:
    // Owns the current folder. Assigning a new one destroys the old QTemporaryDir, which deletes
    // its folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    SettingsFile settings() { return SettingsFile(ProgramInfo::forFolder(m_dir->path())); }
    // Spells the file name out rather than asking SettingsFile for it, so a changed name in the
    // program makes these tests fail instead of quietly following along.
    QString iniPath() { return m_dir->filePath(QStringLiteral("TOVI-Kasse.ini")); }
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// These folders need not exist, as only the path is computed. The last two rows make sure that a
// folder already ending in a separator does not lead to a doubled one.
void TestSettings::iniPathIsBesideTheProgram_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/opt/kasse"
                            << "/opt/kasse/TOVI-Kasse.ini";
    QTest::newRow("trailing separator") << "/opt/kasse/"
                                        << "/opt/kasse/TOVI-Kasse.ini";
    QTest::newRow("root") << "/"
                          << "/TOVI-Kasse.ini";
}

void TestSettings::iniPathIsBesideTheProgram()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    SettingsFile s(ProgramInfo::forFolder(folder));
    QCOMPARE(s.IniPath(), path);
}

// Compares the first-run file byte for byte with a stored fixture. The fixture folder comes from
// the environment variable TOVI_TEST_FIXTURES, which has to be set before the test is run.
void TestSettings::firstRunFileMatchesKeyTables()
{
    SettingsFile s = settings();
    WriteDefaultSettings(s);
    QByteArray expected = readAll(qEnvironmentVariable("TOVI_TEST_FIXTURES") + "/first-run.ini");
    // A missing fixture reads as empty; this stops the test here with a clear cause instead of a
    // confusing difference further down.
    QVERIFY(!expected.isEmpty());
    // The folder is different on each run, so the fixture holds a placeholder for it. The path is
    // encoded as Windows-1252 to match the bytes of the settings file.
    expected.replace("@FOLDER@", Windows1252::encode(QDir::cleanPath(m_dir->path())));
    const QByteArray actual = readAll(iniPath());
    // The line-by-line pass serves only to name the first line that differs. Splitting at LF
    // leaves the CR on each line, so a wrong line end shows up as well.
    if (actual != expected) {
        const QList<QByteArray> a = actual.split('\n');
        const QList<QByteArray> e = expected.split('\n');
        for (qsizetype i = 0; i < qMin(a.size(), e.size()); ++i)
            QVERIFY2(a[i] == e[i],
                     qPrintable(QStringLiteral("line %1: %2 != %3")
                                    .arg(i + 1)
                                    .arg(QString::fromLatin1(a[i]), QString::fromLatin1(e[i]))));
        // Reached when all shared lines agree, which means that one file simply has more lines
        // than the other.
        QCOMPARE(a.size(), e.size());
    }
    QVERIFY(!s.IniRead(QStringLiteral("General"), QStringLiteral("WSParameter2")).endsWith(u'\r'));
}

void TestSettings::loadSettingsReadsFirstRun()
{
    SettingsFile s = settings();
    WriteDefaultSettings(s);
    const LoadSettingsResult r = LoadSettings(s);
    QVERIFY(!r.writeError);
    const RegisterSettings& m = r.settings;
    // The index is the number in the key name: articles[1] comes from TN1 and articles[36] from
    // TN36.
    QCOMPARE(m.articles[1].name, QStringLiteral("Taste 1"));
    QCOMPARE(m.articles[36].name, QStringLiteral("Taste 36"));
    // Prices are kept as the text in the file, including the trailing comma; loading does not turn
    // them into numbers.
    QCOMPARE(m.articles[36].price, QStringLiteral("1,"));
    QCOMPARE(m.articles[36].color, QStringLiteral("4227327"));
    QCOMPARE(m.articles[36].salesCounter, QStringLiteral("0"));
    QCOMPARE(m.articles[18].highlight, QStringLiteral("0"));
    QVERIFY(m.articles[19].highlight.isEmpty()); // PF19.. are written but never read
    QCOMPARE(m.pageName1, QStringLiteral("Getr\u00E4nke"));
    QCOMPARE(m.pageName2, QStringLiteral("Essen"));
    QCOMPARE(m.voucher.textLines[0].text, QStringLiteral("a M\u00E4rkle f\u00FCr .."));
    QCOMPARE(m.voucher.name.y, QStringLiteral("25"));
    QCOMPARE(m.voucher.id.x, QStringLiteral("61"));
    QCOMPARE(m.voucher.rollWidth, QStringLiteral("70"));
    QCOMPARE(m.noDrawer, QStringLiteral("1"));
    QCOMPARE(m.receiptOnlyAdvancesId, QStringLiteral("1"));
    QCOMPARE(m.autoReceiptUnits, QStringLiteral("5"));
    QVERIFY(m.splash.isEmpty());
    QVERIFY(m.password.isEmpty());
    QCOMPARE(m.webServerStart, qint16(0));
    QCOMPARE(m.takings.units(), 0);
    QVERIFY(m.takingsReadable);
    QCOMPARE(m.pictureFile, m_dir->filePath(QStringLiteral("Logos/")));
}

// An empty roll width is replaced by 70 both in the returned settings and on disk, so loading can
// write to the file. ID=7 shows that the neighbouring key survives the repair.
void TestSettings::emptyRollenbreiteIsRepaired()
{
    writeBytes(iniPath(), "[general]\r\nrollenbreite=\r\nID=7\r\n");
    SettingsFile s = settings();
    const LoadSettingsResult r = LoadSettings(s);
    QCOMPARE(r.settings.voucher.rollWidth, QStringLiteral("70"));
    QCOMPARE(r.settings.voucherNumber, QStringLiteral("7"));
    // Replaced in place, whatever the letter case of the stored key.
    QCOMPARE(readAll(iniPath()), QByteArray("[general]\r\nRollenbreite=70\r\nID=7\r\n"));
}

void TestSettings::longValueIsCutOnRead()
{
    SettingsFile s = settings();
    s.IniWrite(QStringLiteral("Tasten"), QStringLiteral("TN1"), QString(300, u'x'));
    QCOMPARE(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TN1")), QString(254, u'x'));
    // The cut belongs to reading alone: all 300 characters are in the file although a lookup
    // returns 254.
    QVERIFY(readAll(iniPath()).contains(QByteArray(300, 'x')));
}

void TestSettings::byteOrderMarkIsReadPast_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("pageName");
    // The umlaut in TaEbene1 is the one character outside ASCII, so it alone reveals whether the
    // right encoding was chosen; Bier and 2,50 look the same in UTF-8 and Windows-1252.
    const QString text = QStringLiteral("[Tasten]\r\nTN1=Bier\r\nTP1=2,50\r\n[General]\r\n"
                                        "TaEbene1=Getr\u00E4nke\r\n");
    QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "Getr\u00E4nke";
    // utf16() gives code units in the byte order of the machine, which fits the FF FE mark on a
    // little-endian one. Each unit takes two bytes, hence the doubled size.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("utf-16 (Notepad's Unicode)")
        << QByteArray("\xFF\xFE") + utf16 << "Getr\u00E4nke";
    QTest::newRow("utf-8 without mark") << text.toUtf8() << "Getr\u00E4nke";
    // Here the mark is wrong about the rest. The umlaut is the single byte E4 followed by "n",
    // which is not valid UTF-8, so the content has to be read as Windows-1252 in spite of the
    // mark.
    QTest::newRow("utf-8 mark before Windows-1252")
        << QByteArray("\xEF\xBB\xBF") + Windows1252::encode(text) << "Getr\u00E4nke";
}

void TestSettings::byteOrderMarkIsReadPast()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, pageName);
    writeBytes(iniPath(), content);
    SettingsFile s = settings();
    const LoadSettingsResult r = LoadSettings(s);
    QCOMPARE(r.settings.articles[1].name, QStringLiteral("Bier"));
    QCOMPARE(r.settings.articles[1].price, QStringLiteral("2,50"));
    QCOMPARE(r.settings.pageName1, pageName);
    // The next write keeps every key and stores the register's own Windows-1252.
    s.IniWrite(QStringLiteral("General"), QStringLiteral("ID"), QStringLiteral("1"));
    const QByteArray after = readAll(iniPath());
    // Starting directly with "[Tasten]" proves that the mark is gone. Left in place, it would sit
    // in front of the first header.
    QVERIFY2(after.startsWith("[Tasten]\r\nTN1=Bier\r\n"), after.constData());
    QVERIFY(after.contains("TaEbene1=Getr\xE4nke\r\n"));
}

void TestSettings::missingTakingsCountAsZero()
{
    // Like a missing TZn or ID: no sale yet. Only a value that is not an amount is kept
    // away from the ledger.
    writeBytes(iniPath(), "[Auswertung]\r\nKBest=50\r\n");
    SettingsFile s = settings();
    const LoadSettingsResult r = LoadSettings(s);
    QVERIFY(r.settings.takingsReadable);
    QCOMPARE(r.settings.takings.units(), 0);
}

// The "name1" column is the name expected for article 1, empty where no usable [Tasten] section
// exists.
void TestSettings::brokenFilesStillLoad_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name1");
    QTest::newRow("empty") << QByteArray() << "";
    // The length is given because the data begins with a zero byte; without it the array would be
    // empty and the row would repeat the one above.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x00]\x01=\x02\n\x00", 11) << "";
    QTest::newRow("no sections") << QByteArray("TN1=Bier\r\n") << "";
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << "";
    // Nine bytes are the mark, three whole UTF-16 units and half of a fourth, so decoding meets an
    // incomplete unit at the end.
    QTest::newRow("odd utf-16") << QByteArray("\xFF\xFE[\0T\0a\0s\0", 9) << "";
    QTest::newRow("duplicate keys and sections")
        << QByteArray("[Tasten]\r\nTN1=Bier\r\nTN1=Wein\r\n[Tasten]\r\nTN1=Sekt\r\n") << "Bier";
    QTest::newRow("huge lines") << QByteArray("[Tasten]\r\nTN1=") + QByteArray(100000, 'b') +
                                       "\r\n" + QByteArray(100000, '=') + "\r\n"
                                << QString(254, u'b');
    QTest::newRow("no final break") << QByteArray("[Tasten]\r\nTN1=Bier") << "Bier";
    QTest::newRow("lf only") << QByteArray("[Tasten]\nTN1=Bier\nTP1=2,50\n") << "Bier";
    // Two kinds of bad number: "viel" is no amount at all, and 99999999 is far above 32767, the
    // largest qint16. The test expects 0 for the second, not a truncated remainder.
    QTest::newRow("numbers not numbers")
        << QByteArray("[Auswertung]\r\nKSumme=viel\r\n[General]\r\nWSStart=99999999\r\n[Tasten]"
                      "\r\nTN1=Bier\r\n")
        << "Bier";
}

void TestSettings::brokenFilesStillLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name1);
    writeBytes(iniPath(), content);
    SettingsFile s = settings();
    const LoadSettingsResult r = LoadSettings(s);
    QCOMPARE(r.settings.articles[1].name, name1);
    // No row contains a Rollenbreite, so 70 has to come from the default in each case, even for an
    // empty file.
    QCOMPARE(r.settings.voucher.rollWidth, QStringLiteral("70"));
    QCOMPARE(r.settings.webServerStart, qint16(0));
    // Unlike a missing KSumme, which counts as zero, an amount that cannot be read must be
    // flagged, so that it is not taken for a real total of 0.
    if (content.contains("KSumme=viel"))
        QVERIFY(!r.settings.takingsReadable);
}

void TestSettings::randomFilesNeverCrash()
{
    // Random bytes behind each byte-order mark (and none), with section and key
    // fragments mixed in: loading, the start-up check and a write must all come back.
    const QByteArray marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const QByteArray pieces[] = {"[Tasten]", "TP1=", "\"",   "=",       "\r\n",
                                 "\n",       "\0",   "\xC3", "\xD8\x3D"};
    // The fixed seed gives the same 400 files on each run, so a failure can be repeated.
    QRandomGenerator random(20250429);
    for (int round = 0; round < 400; ++round) {
        QByteArray content = marks[random.bounded(4)];
        const int parts = random.bounded(40);
        for (int i = 0; i < parts; ++i) {
            if (random.bounded(2))
                content += pieces[random.bounded(int(std::size(pieces)))];
            else
                content += char(random.bounded(256));
        }
        writeBytes(iniPath(), content);
        SettingsFile s = settings();
        const LoadSettingsResult r = LoadSettings(s);
        QCOMPARE(r.settings.voucher.rollWidth, QStringLiteral("70"));
        SettingsContentWarning(iniPath());
        // Whatever the bytes were taken for, a write must leave a file in which the new key can be
        // found again.
        s.IniWrite(QStringLiteral("General"), QStringLiteral("ID"), QStringLiteral("1"));
        QCOMPARE(s.IniRead(QStringLiteral("General"), QStringLiteral("ID")), QStringLiteral("1"));
    }
}

void TestSettings::readOnlyFileRaises()
{
    SettingsFile s = settings();
    s.IniWrite(QStringLiteral("Auswertung"), QStringLiteral("KSumme"), QStringLiteral("5"));
    // Only the file is protected; the folder stays writable. Replacing the file by renaming
    // another over it would still be possible there, so the write must respect the protection of
    // the file itself.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = readAll(iniPath());
    try {
        s.IniWrite(QStringLiteral("Auswertung"), QStringLiteral("KSumme"), QStringLiteral("6"));
        QFAIL("a write to a read-only file must raise");
    } catch (const IniWriteError& e) {
        // The exception carries the key that could not be stored, and the German message names
        // both the key and the write protection as the cause.
        QCOMPARE(e.key(), QStringLiteral("KSumme"));
        QVERIFY(e.germanMessage().contains(QStringLiteral("KSumme")));
        QVERIFY(e.germanMessage().contains(QStringLiteral("schreibgesch\u00FCtzt")));
    }
    QCOMPARE(readAll(iniPath()), before);
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
}

void TestSettings::readOnlyFolderRaises()
{
    SettingsFile s = settings();
    // Without write permission on the folder no new file can be created in it, so writing the
    // first-run file has to fail.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY_THROWS_EXCEPTION(IniWriteError, WriteDefaultSettings(s));
    // The permissions are given back before the last check so that the temporary folder can be
    // removed later.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!QFile::exists(iniPath()));
}

// Reading and writing differ on purpose: a lookup in an unreadable file gives an empty value, but
// a write must raise, as it would otherwise build a new file from nothing and lose the old
// content.
void TestSettings::unreadableFileIsNeverReplaced()
{
    // A folder where the file should be cannot be read as a file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("TOVI-Kasse.ini")));
    SettingsFile s = settings();
    QVERIFY(s.IniRead(QStringLiteral("General"), QStringLiteral("ID")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(IniWriteError,
                             s.IniWrite(QStringLiteral("General"), QStringLiteral("ID"), "1"));
    QVERIFY(QFileInfo(iniPath()).isDir());
}

void TestSettings::unreadableFileIsNeverReplacedForAUser()
{
    // The register runs as an ordinary user who may write the file but not read it (a
    // mis-set permission), in a folder of its own: a replacement would succeed, and only
    // the refusal to write what could not be read keeps the file.
    const QByteArray content("[Auswertung]\r\nKSumme=1234,5\r\nTZ1=77\r\n");
    writeBytes(iniPath(), content);
    // Gives read, write and enter rights to everybody, since QTemporaryDir creates the folder for
    // its owner only and the child below runs as another user.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7777)));
    int failed = 0;
    // An ordinary user can simply take away the read right on the file. For root that has no
    // effect, because root may read it anyway, so that branch runs the steps in a child that has
    // given up root.
    if (::geteuid() != 0) {
        QVERIFY(QFile::setPermissions(iniPath(), QFile::WriteOwner));
        failed = unreadableFileSteps(m_dir->path());
    } else {
        // The child is neither owner nor in the group of the file, so the rights for others apply
        // to it: write but not read.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::WriteGroup | QFile::WriteOther));
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("no user nobody to run as");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Status 128 lies outside the step bits, so a failed switch of user cannot
            // be confused with a failed step.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(128);
            ::_exit(unreadableFileSteps(m_dir->path()));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child killed by a signal, for example after an uncaught exception, has no exit status
        // to read.
        QVERIFY(WIFEXITED(status));
        failed = WEXITSTATUS(status);
    }
    // The read right has to be back before the content can be compared, as readAll would return
    // nothing otherwise.
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner));
    // The number is a sum of step bits: 12, for instance, is 4 + 8, meaning that neither the
    // Rollenbreite repair nor the default settings were refused.
    QVERIFY2(failed == 0, qPrintable(QStringLiteral("failed steps: %1").arg(failed)));
    QCOMPARE(readAll(iniPath()), content);
    // The settings file must be the only one in the folder, so a refused write may not leave a
    // temporary file behind either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"TOVI-Kasse.ini"});
}

void TestSettings::batchWriteLandsWhole()
{
    SettingsFile s = settings();
    // TZ1 appears twice: the entries apply in order, so 5 replaces 3 on the same line. The
    // sections are created in the order in which they first occur.
    s.IniWriteAll({{"Auswertung", "TZ1", "3"}, {"General", "ID", "4"}, {"Auswertung", "TZ1", "5"}});
    QCOMPARE(readAll(iniPath()), QByteArray("[Auswertung]\r\nTZ1=5\r\n[General]\r\nID=4\r\n"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).size() == 1); // no temporary left
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
