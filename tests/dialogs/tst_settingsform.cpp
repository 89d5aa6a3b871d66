/*
 * Checks SettingsForm and SettingsPassword as plain functions on strings, maps and settings
 * documents, with no window involved. Loading turns an IniDocument into texts, ticks, page names
 * and a picture path; saving turns texts and ticks into an ordered list of entries. The tests feed
 * one side and compare the other, using a fixture file, documents built in memory or random text.
 * Only the write comparison touches real settings files, in temporary folders. The tests share no
 * members, so each can run alone, but the fixture tests need the environment variable
 * TOVI_TEST_FIXTURES.
 */
#include "base/settings/SettingsSchema.h"
#include "core/dialogs/SettingsForm.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/SettingsPassword.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The settings dialog's rules without a display: which field shows and stores which
// setting, the replacement values of "Speichern", the counter reset, the price keys and
// the password.
class TestSettingsForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills a table, and the slot without that
    // ending runs once for each row. Renaming one of a pair without the other cuts the test off
    // from its rows.
    void loadsEveryFieldFromTheFile_data();
    void loadsEveryFieldFromTheFile();
    void loadEdgeCases();
    void savesInOrderWithReplacements_data();
    void savesInOrderWithReplacements();
    void oneAtomicWriteEqualsSingleWrites();
    void priceKeys_data();
    void priceKeys();
    void passwordRules_data();
    void passwordRules();
    void passwordToStore();
    void handEditedFilesNeverBreakIt();

private:
    static QString fixture(const QString& name);
    static IniDocument fixtureDocument();
    static QByteArray bytesOf(const QString& path);
};

// The folder comes from the environment, so the test does not depend on the directory it is
// started in.
QString TestSettingsForm::fixture(const QString& name)
{
    return qEnvironmentVariable("TOVI_TEST_FIXTURES") + u'/' + name;
}

IniDocument TestSettingsForm::fixtureDocument()
{
    return SettingsFile::load(fixture(QStringLiteral("settings-dialog.ini"))).value();
}

// Reads the raw bytes without text mode, so that line ends and encoding count in a comparison. A
// file that cannot be opened gives an empty array.
QByteArray TestSettingsForm::bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row pairs a field of the dialog with the text that the fixture file must put into it.
// Decimal commas stay as they are in the file: "150,5" is expected as text, not as a number.
void TestSettingsForm::loadsEveryFieldFromTheFile_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const char* rows[][2] = {
        {"SA1", "Artikel 1"},
        {"SP1", "1,50"},
        {"SA20", "Gl\u00FChwein"},
        {"SP36", "36,50"},
        {"SBONBild", "bild.png"},
        {"BAX", "2"},
        {"BAY", "23"},
        {"BAFS", "21"},
        {"BZT1", "Sommerfest"},
        {"BZT2", "Musikverein"},
        {"BZT3", "Danke!"},
        {"B1X", "1"},
        {"B2X", "3"},
        {"B3X", "59"},
        {"B1Y", "17"},
        {"B2Y", "41"},
        {"B3Y", "22"},
        {"BPrX", "31"},
        {"BPrY", "36"},
        {"BPrFS", "13"},
        {"DZFS1", "14"},
        {"DZFS2", "8"},
        {"DZFS3", "6"},
        {"SDPOX", "51"},
        {"SDPOY", "39"},
        {"SDFS", "9"},
        {"PASSTF", ""},
        {"KBBA", "150,5"},
        {"KSSt", "987,25"},
        {"BID", "1234"},
        {"BIDX", "62"},
        {"BIDY", "16"},
        {"BIDFS", "5"},
        {"BDA", "7"},
    };
    // The field name doubles as the row's tag, so a failure names the field directly. The expected
    // text goes through fromUtf8 because it may hold umlauts; field names are plain ASCII.
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromUtf8(row[1]);
}

void TestSettingsForm::loadsEveryFieldFromTheFile()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const auto loaded =
        SettingsForm::load(fixtureDocument(), ProgramInfo::forFolder(QStringLiteral("/kasse")),
                           QStringLiteral("Logos"));
    // Asked before the value is compared, because value() also gives an empty text for a field
    // that is not in the map. Without this, the PASSTF row, which expects an empty text, would
    // pass even if load() dropped the field.
    QVERIFY2(loaded.texts.contains(field), qPrintable(field));
    QCOMPARE(loaded.texts.value(field), expected);
    // The switches and page names of the same file.
    QCOMPARE(loaded.ticks.value(QStringLiteral("BDRC")), 1);
    QCOMPARE(loaded.ticks.value(QStringLiteral("WSSStart")), 1);
    // A tick is a number and not a bool: this switch has to come back as 2, distinct from the 1 of
    // the switches above.
    QCOMPARE(loaded.ticks.value(QStringLiteral("NQDC")), 2);
    QCOMPARE(loaded.ticks.value(QStringLiteral("OKALA")), 0);
    QCOMPARE(loaded.pageNames[0], QStringLiteral("Gl\u00E4ser"));
    QCOMPARE(loaded.pageNames[1], QStringLiteral("Speisen"));
    // Program folder, logo folder and the name shown in SBONBild are joined: "/kasse", "Logos" and
    // "bild.png".
    QCOMPARE(loaded.picturePath, QStringLiteral("/kasse/Logos/bild.png"));
}

void TestSettingsForm::loadEdgeCases()
{
    const ProgramInfo program = ProgramInfo::forFolder(QStringLiteral("/kasse"));
    // Built in memory with just two keys, so every other key is missing when load() runs.
    IniDocument doc;
    doc.write(SettingsSchema::kGeneral, SettingsSchema::kPicture.key, QStringLiteral("logo.bmp"));
    doc.write(SettingsSchema::kGeneral, SettingsSchema::kWebServerStart.key, QStringLiteral("ja"));
    const auto loaded = SettingsForm::load(doc, program, QString());
    // Missing keys are empty fields; empty page names leave the page buttons bare.
    QCOMPARE(loaded.texts.value(QStringLiteral("SA1")), QString());
    QCOMPARE(loaded.pageNames[0], QString());
    // The two blanks after the number belong to the caption even when no name follows. Page
    // numbers count from 1 while pageNames counts from 0, so page 1 takes pageNames[0].
    QCOMPARE(SettingsForm::pageButtonCaption(1, loaded.pageNames[0]), QStringLiteral("Seite-1  "));
    QCOMPARE(SettingsForm::pageButtonCaption(2, QStringLiteral("Essen")),
             QStringLiteral("Seite-2  Essen"));
    // A switch that is not 0, 1 or 2 shows unticked.
    QCOMPARE(loaded.ticks.value(QStringLiteral("WSSStart")), 0);
    // No logo folder: the picture lies in the program folder itself.
    QCOMPARE(loaded.picturePath, QStringLiteral("/kasse/logo.bmp"));
    // A hand-edited name never leads out of the picture folder.
    for (const char* name : {"../geheim.png", "a/b.png", "..\\x.png", "..", ""})
        QCOMPARE(
            SettingsForm::picturePath(program, QStringLiteral("Logos"), QString::fromLatin1(name)),
            QString());
}

// Each row changes one field and names the section, key and value that must come out for it. An
// emptied number becomes "0", most emptied font sizes become "10", and emptied names, header
// lines, picture and password stay empty.
void TestSettingsForm::savesInOrderWithReplacements_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    const auto row = [](const char* tag, const char* field, const char* text,
                        const QString& section, const char* key, const char* stored) {
        QTest::newRow(tag) << QString::fromLatin1(field) << QString::fromLatin1(text) << section
                           << QString::fromLatin1(key) << QString::fromLatin1(stored);
    };
    const QString t = SettingsSchema::kTasten, a = SettingsSchema::kAuswertung,
                  g = SettingsSchema::kGeneral;
    row("empty name", "SA5", "", t, "TN5", "");
    row("empty price", "SP5", "", t, "TP5", "0");
    // Only a text of length zero is replaced. A single blank is stored as typed, so trimming
    // before the test for empty would break this row and "blank header kept".
    row("blank price kept", "SP5", " ", t, "TP5", " ");
    row("price as typed", "SP36", "2,50", t, "TP36", "2,50");
    row("empty picture", "SBONBild", "", g, "BONBild", "");
    row("empty header text", "BZT2", "", g, "BZeile2", "");
    row("blank header kept", "BZT2", " ", g, "BZeile2", " ");
    row("empty position", "B3Y", "", g, "BZ3Y", "0");
    row("empty name size", "BAFS", "", g, "BArtZFS", "10");
    row("empty price size", "BPrFS", "", g, "BPrFS", "10");
    row("empty line size", "DZFS2", "", g, "BZ2FS", "10");
    row("empty date size", "SDFS", "", g, "BDatZFS", "10");
    // This size falls back to "0", unlike the sizes in the rows above, which fall back to "10".
    row("empty voucher number size", "BIDFS", "", g, "IDFS", "0");
    row("empty voucher number", "BID", "", g, "ID", "0");
    row("empty receipt units", "BDA", "", g, "BDAnz", "0");
    row("empty opening cash", "KBBA", "", a, "KBest", "0");
    row("empty takings", "KSSt", "", a, "KSumme", "0");
    row("no password", "PASSTF", "", g, "Passwd", "");
    row("register name as typed", "KName", "Theke 2", g, "Kassenname", "Theke 2");
}

// Gives every field a filler text, overrides the one under test, and checks both that field's
// entry and the order of the whole list.
void TestSettingsForm::savesInOrderWithReplacements()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    SettingsForm::Texts texts;
    for (const auto& f : SettingsForm::textFields())
        texts.insert(f.name, QStringLiteral("x"));
    // Replaces the filler "x" of this one field. The others stay non-empty, so no replacement
    // value is needed for them.
    texts.insert(field, text);
    const SettingsForm::Ticks ticks{{QStringLiteral("BDRC"), 1},
                                    {QStringLiteral("WSSStart"), 0},
                                    {QStringLiteral("NQDC"), 2},
                                    {QStringLiteral("OKALA"), 1}};
    const auto entries = SettingsForm::entriesToSave(texts, ticks);

    QStringList keys;
    for (const auto& e : entries) {
        keys << e.key;
        // The comparison runs only when the key turns up. The contains() check after the loop
        // makes a missing key fail instead of passing unnoticed.
        if (e.key == key) {
            QCOMPARE(e.section, section);
            QCOMPARE(e.value, stored);
        }
    }
    QVERIFY(keys.contains(key));
    // The order of the register's single writes: the articles pairwise, then the rest.
    QStringList expected;
    // Gives TN1, TP1, TN2, TP2 and so on up to TN36, TP36, which is 72 keys. With the 31 other
    // text keys and the 4 switches below, the full list has 107 entries.
    for (int k = 1; k <= 36; ++k)
        expected << QStringLiteral("TN%1").arg(k) << QStringLiteral("TP%1").arg(k);
    expected << QStringLiteral(
                    "BONBild DPOX DPOY BArtZFS BZeile1 BZeile2 BZeile3 BZ1X BZ2X "
                    "BZ3X BZ1Y BZ2Y BZ3Y BPrX BPrY BPrFS BZ1FS BZ2FS BZ3FS BDatPOX "
                    "BDatPOY BDatZFS Passwd KBest KSumme ID IDX IDY IDFS BDAnz Kassenname BDDr "
                    "WSStart NQD OKL")
                    .split(u' ');
    QCOMPARE(keys, expected);
    // The check boxes as "0", "1", "2".
    QStringList tickValues;
    // The switches are the last four entries: BDDr, WSStart, NQD and OKL, fed from BDRC, WSSStart,
    // NQDC and OKALA. The key comparison above has already ended the test if the list is shorter,
    // so the unsigned subtraction cannot wrap below zero.
    for (std::size_t i = entries.size() - 4; i < entries.size(); ++i)
        tickValues << entries[i].value;
    QCOMPARE(tickValues, QStringList({"1", "0", "2", "1"}));
}

void TestSettingsForm::oneAtomicWriteEqualsSingleWrites()
{
    // The same "Speichern" and counter reset, once as single writes and once atomic,
    // on a first-run file: the files end byte for byte the same.
    SettingsForm::Texts texts;
    int n = 0;
    // Every seventh field is left empty, so replacement values are part of the comparison too. The
    // others get distinct texts with an umlaut, such as "Wärt 1", so mixed-up entries or a
    // different encoding would show in the bytes.
    for (const auto& f : SettingsForm::textFields())
        texts.insert(f.name, (++n % 7 == 0) ? QString() : QStringLiteral("W\u00E4rt %1").arg(n));
    const SettingsForm::Ticks ticks{{QStringLiteral("NQDC"), 1}};
    for (const auto& entries :
         {SettingsForm::entriesToSave(texts, ticks), SettingsForm::counterReset(),
          std::vector<SettingsFile::Entry>{SettingsForm::pageName(2, QStringLiteral("Grill"))}}) {
        // New folders for each group of entries, so that one group's writes cannot hide a
        // difference in the next.
        QTemporaryDir single, atomic;
        SettingsFile one(ProgramInfo::forFolder(single.path()));
        SettingsFile all(ProgramInfo::forFolder(atomic.path()));
        WriteDefaultSettings(one);
        // The defaults are written once and then copied, which gives both files the same starting
        // bytes. QFile::copy does not overwrite, so the target must not exist yet; this has to
        // come before the first write through the second object.
        QVERIFY(QFile::copy(one.IniPath(), all.IniPath()));
        for (const auto& e : entries)
            one.IniWrite(e.section, e.key, e.value);
        all.IniWriteAll(entries);
        QCOMPARE(bytesOf(all.IniPath()), bytesOf(one.IniPath()));
    }
    const auto reset = SettingsForm::counterReset();
    // KBest leads and TZ36 ends the list; 38 entries leave room for 36 TZ counters and two others.
    QCOMPARE(reset.size(), std::size_t(38));
    QCOMPARE(reset.front().key, QStringLiteral("KBest"));
    QCOMPARE(reset.back().key, QStringLiteral("TZ36"));
}

void TestSettingsForm::priceKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The period is dropped, not turned into a comma, so "2.50" ends as "250", a hundred times the
    // price meant. The row pins this down as the expected result.
    QTest::newRow("period swallowed") << QStringLiteral("2.50") << QStringLiteral("250");
    QTest::newRow("comma taken") << QStringLiteral("2,50") << QStringLiteral("2,50");
    QTest::newRow("blank taken") << QStringLiteral("1 0") << QStringLiteral("1 0");
    QTest::newRow("minus and letters") << QStringLiteral("-3a\u00E4") << QStringLiteral("3");
    QTest::newRow("Enter, tab, control codes")
        << QStringLiteral("4\r\t\u0016\u0018\u00035") << QStringLiteral("45");
}

void TestSettingsForm::priceKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(SettingsForm::priceCharacters(typed), kept);
    // The rule for single keys has to let Backspace through, or a typed price could not be
    // corrected. It takes a character code, and 8 is no printable character.
    QVERIFY(SettingsForm::priceKeyAccepted(8)); // Backspace
    QVERIFY(!SettingsForm::priceKeyAccepted(u'.'));
}

void TestSettingsForm::passwordRules_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("opens");
    QTest::newRow("exact") << QStringLiteral("Geheim 1") << true;
    QTest::newRow("case of one letter") << QStringLiteral("geheim 1") << false;
    QTest::newRow("trailing blank") << QStringLiteral("Geheim 1 ") << false;
    QTest::newRow("leading blank") << QStringLiteral(" Geheim 1") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSettingsForm::passwordRules()
{
    QFETCH(QString, entered);
    QFETCH(bool, opens);
    // Capital letter, inner blank and digit give the rows something to get wrong: a changed case
    // or an added blank must not open.
    const QString clear = QStringLiteral("Geheim 1");
    // Hashing is slow on purpose: one hash serves all rows.
    static const QString hashed = SettingsPassword::hash(clear).value();
    QVERIFY(SettingsPassword::isHash(hashed));
    // The clear password must not be readable inside the stored value.
    QVERIFY(!hashed.contains(clear));
    // The hash and a clear text from an older file follow the same rules.
    QCOMPARE(SettingsPassword::matches(hashed, entered), opens);
    QCOMPARE(SettingsPassword::matches(clear, entered), opens);
    // With nothing stored, no entry matches, not even the empty one from the row "empty". Callers
    // therefore cannot use matches() to find out that no password is set.
    QVERIFY(!SettingsPassword::matches(QString(), entered));
}

// valueToStore() takes the stored value, whether the field was touched, and the text in it. The
// flag is what separates "left alone" from "cleared", since the text is empty in both cases.
void TestSettingsForm::passwordToStore()
{
    using SettingsPassword::valueToStore;
    const QString hashed = SettingsPassword::hash(QStringLiteral("alt")).value();
    // Untouched: kept as it is, no new hash.
    QCOMPARE(valueToStore(hashed, false, QString()).value(), hashed);
    // Nothing stored and nothing typed stays empty; an empty text is not hashed.
    QCOMPARE(valueToStore(QString(), false, QString()).value(), QString());
    // Cleared: removed.
    QCOMPARE(valueToStore(hashed, true, QString()).value(), QString());
    // Typed: the hash of the new password (umlauts too).
    const QString fresh = valueToStore(hashed, true, QStringLiteral("N\u00FC 2")).value();
    // Checked through matches(), so the test does not depend on the exact text that hash()
    // produces.
    QVERIFY(SettingsPassword::matches(fresh, QStringLiteral("N\u00FC 2")));
    QVERIFY(!SettingsPassword::matches(fresh, QStringLiteral("alt")));
    // A clear text from an older file leaves as its hash even when untouched.
    const QString upgraded = valueToStore(QStringLiteral("alt"), false, QString()).value();
    QVERIFY(SettingsPassword::isHash(upgraded));
    QVERIFY(SettingsPassword::matches(upgraded, QStringLiteral("alt")));
    // True only for a clear text: a value that is already a hash and an empty one both need no
    // upgrade.
    QVERIFY(SettingsPassword::needsUpgrade(QStringLiteral("alt")));
    QVERIFY(!SettingsPassword::needsUpgrade(upgraded));
    QVERIFY(!SettingsPassword::needsUpgrade(QString()));
}

void TestSettingsForm::handEditedFilesNeverBreakIt()
{
    // Random settings files built from the pieces a hand edit produces: every field still
    // loads, saves and keeps its place; odd password values never open the dialog.
    QRandomGenerator random(20251216);
    // The pieces include section heads, all three kinds of line end, real keys, the start of a
    // hash and a malformed one, path parts, and numbers below and far above the valid ticks.
    const QStringList pieces = {"[General]",
                                "[Tasten]",
                                "[Auswertung]",
                                "=",
                                "\r\n",
                                "\n",
                                "\r",
                                "TN1",
                                "TP1",
                                "Passwd",
                                "WSStart",
                                "NQD",
                                "BONBild",
                                "TaEbene1",
                                "$argon2id$",
                                "$argon2id$v=19$m=1,t=1,p=1$$",
                                "../",
                                "\\",
                                " ",
                                "\xFC",
                                "2",
                                "-1",
                                "99999999999"};
    const ProgramInfo program = ProgramInfo::forFolder(QStringLiteral("/kasse"));
    // The generator above has a fixed seed, so all 300 files are the same in each run and a
    // failing round can be repeated.
    for (int round = 0; round < 300; ++round) {
        QString text;
        // bounded() excludes its limit, so a file has 0 to 79 pieces, and an empty file is
        // possible.
        const int n = random.bounded(80);
        for (int i = 0; i < n; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        const IniDocument doc(text);
        const auto loaded = SettingsForm::load(doc, program, QStringLiteral("Logos"));
        // The number of fields does not depend on the file: a missing key gives an empty field,
        // not a missing one.
        QCOMPARE(loaded.texts.size(), qsizetype(SettingsForm::textFields().size()));
        for (int tick : loaded.ticks)
            QVERIFY(tick >= 0 && tick <= 2);
        // Holds for names such as "../" because picturePath() gives an empty path for them.
        QVERIFY(!loaded.picturePath.contains(QStringLiteral("..")));
        QCOMPARE(SettingsForm::entriesToSave(loaded.texts, loaded.ticks).size(),
                 SettingsForm::textFields().size() + 4);
        // The loaded field carries the password value as the file has it. If that is a hash,
        // typing the hash itself must not count as the password. A clear text is left out because
        // it rightly matches itself.
        const QString stored = loaded.texts.value(SettingsForm::kPasswordField);
        if (SettingsPassword::isHash(stored))
            QVERIFY(!SettingsPassword::matches(stored, stored));
    }
}

// Creates a QCoreApplication only, so code under test here must not create widgets or pixmaps.
QTEST_GUILESS_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
