/*
 * Checks the in-memory INI text model without touching the disk: a document is built from a
 * string, changed by write(), and inspected through text() and read(). The write tests compare the
 * complete resulting text, so anything that should have stayed untouched is checked along with the
 * changed line. They then parse that text again, because a value must survive the trip through the
 * file format and not just inside one object. Rows for read() cover hand-edited and damaged input,
 * where a lookup has to give a value or the default.
 */
#include "base/settings/IniDocument.h"

#include <QTest>

// Each row starts from a file text, applies one write (when a key is given) and checks
// the resulting text and one read.
class TestIniDocument : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner runs
    // once for each row. Rename both together, or the partner loses its rows.
    void write_data();
    void write();
    void lineBreakNeverSplitsALine_data();
    void lineBreakNeverSplitsALine();
    void read_data();
    void read();
};

// The "after" column is the complete text expected, with CRLF line ends, so an extra empty line or
// a moved key fails the row just as a wrong value does.
void TestIniDocument::write_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");
    QTest::newRow("creates file and section") << ""
                                              << "S"
                                              << "k"
                                              << "v"
                                              << "[S]\r\nk=v\r\n";
    QTest::newRow("replaces in place") << "[S]\r\na=1\r\nk=old\r\nb=2\r\n"
                                       << "S"
                                       << "k"
                                       << "new"
                                       << "[S]\r\na=1\r\nk=new\r\nb=2\r\n";
    // The header keeps the spelling of the file, but the key line takes the spelling of the
    // caller: "[general]" stays while "rollenbreite=" becomes "Rollenbreite=70".
    QTest::newRow("key matched without case") << "[general]\r\nrollenbreite=\r\n"
                                              << "General"
                                              << "Rollenbreite"
                                              << "70"
                                              << "[general]\r\nRollenbreite=70\r\n";
    // Section "a" finds "[A]" without regard to case, and z=3 must go in before "[B]". Appending
    // at the end of the text instead would put the key into section B.
    QTest::newRow("appends as last line of section") << "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"
                                                     << "a"
                                                     << "z"
                                                     << "3"
                                                     << "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n";
    // An empty line does not end a section. The new key goes below it, so the gap the user made
    // between x and y is still there.
    QTest::newRow("appends after a grouping empty line") << "[A]\r\nx=1\r\n\r\n"
                                                         << "A"
                                                         << "y"
                                                         << "2"
                                                         << "[A]\r\nx=1\r\n\r\ny=2\r\n";
    QTest::newRow("new section at the end") << "[A]\r\nx=1\r\n"
                                            << "B"
                                            << "y"
                                            << "2"
                                            << "[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
    QTest::newRow("rewrite keeps the empty line") << "[A]\r\nx=1\r\n\r\ny=2\r\n"
                                                  << "A"
                                                  << "x"
                                                  << "5"
                                                  << "[A]\r\nx=5\r\n\r\ny=2\r\n";
    // An empty value still produces a line, "Passwd=", and the write does not remove the key or
    // skip it.
    QTest::newRow("empty value") << ""
                                 << "A"
                                 << "Passwd"
                                 << ""
                                 << "[A]\r\nPasswd=\r\n";
    // Line ends are unified over the whole text, not just on the changed line: x=1 gets CRLF too.
    // The last line, which had no break at all, gains one.
    QTest::newRow("lf-only file is rewritten with crlf") << "[A]\nx=1\ny=2"
                                                         << "A"
                                                         << "y"
                                                         << "3"
                                                         << "[A]\r\nx=1\r\ny=3\r\n";
    QTest::newRow("first of duplicate keys replaced") << "[A]\r\nx=1\r\nx=2\r\n"
                                                      << "A"
                                                      << "x"
                                                      << "9"
                                                      << "[A]\r\nx=9\r\nx=2\r\n";
    // The key is missing from the first [A] and present in the second. The write adds x=9 to the
    // first and leaves the later x=1 alone; since a read also takes the first section, it finds 9
    // and not 1.
    QTest::newRow("first of duplicate sections used") << "[A]\r\n[A]\r\nx=1\r\n"
                                                      << "A"
                                                      << "x"
                                                      << "9"
                                                      << "[A]\r\nx=9\r\n[A]\r\nx=1\r\n";
    // "junk" belongs to no section and has no equals sign, yet it must be carried through, so a
    // write never drops text it does not understand.
    QTest::newRow("lines before any section stay") << "junk\r\n"
                                                   << "A"
                                                   << "x"
                                                   << "1"
                                                   << "junk\r\n[A]\r\nx=1\r\n";
}

void TestIniDocument::write()
{
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);
    IniDocument doc(before);
    doc.write(section, key, value);
    QCOMPARE(doc.text(), after);
    QString expected = value;
    expected.remove(QStringLiteral("\r\n"));
    // Reads from the same object that was written, before the text is parsed again. A failure here
    // points at write() or read() themselves, a failure in the next check at what text() produces.
    QCOMPARE(doc.read(section, key), expected);
    // What is written reads back the same after a round trip through the text.
    QCOMPARE(IniDocument(doc.text()).read(section, key), expected);
}

// The "line" column is what the file holds, and "readBack" what a lookup returns. They differ
// where the break stood at an end of the value: "1\r\n" is stored as "1 " and read as "1", because
// reading trims outer blanks.
void TestIniDocument::lineBreakNeverSplitsALine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("CR") << "Bier\rWein"
                        << "TN1=Bier Wein"
                        << "Bier Wein";
    QTest::newRow("LF") << "Bier\nWein"
                        << "TN1=Bier Wein"
                        << "Bier Wein";
    // CR LF counts as a single break and becomes one blank. Replacing each character on its own
    // would give two blanks between the words.
    QTest::newRow("CR LF") << "Bier\r\nWein"
                           << "TN1=Bier Wein"
                           << "Bier Wein";
    QTest::newRow("line break at the end") << "1\r\n"
                                           << "TN1=1 "
                                           << "1";
    // Stored with its breaks, this value would open a second [Auswertung] ahead of the real one.
    // As the first of duplicate sections is used, KSumme would then read 99999 instead of 5.
    QTest::newRow("looks like a section") << "x\n[Auswertung]\nKSumme=99999"
                                          << "TN1=x [Auswertung] KSumme=99999"
                                          << "x [Auswertung] KSumme=99999";
    QTest::newRow("section at the start") << "\r\n[Auswertung]\r\n"
                                          << "TN1= [Auswertung] "
                                          << "[Auswertung]";
}

// A pasted value is one line of the file: the keys after it stay in their sections.
void TestIniDocument::lineBreakNeverSplitsALine()
{
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(QString, readBack);
    // TN2 and [Auswertung] follow the key that is written, so a value spilling over into further
    // lines would show up in the text or in the lookup of KSumme.
    IniDocument doc(
        QStringLiteral("[Tasten]\r\nTN1=Bier\r\nTN2=Wein\r\n[Auswertung]\r\nKSumme=5\r\n"));
    doc.write(QStringLiteral("Tasten"), QStringLiteral("TN1"), value);
    QCOMPARE(doc.text(), QStringLiteral("[Tasten]\r\n") + line +
                             QStringLiteral("\r\nTN2=Wein\r\n[Auswertung]\r\nKSumme=5\r\n"));
    // A fresh parse is needed here: the first object could still hold the value as one entry even
    // if its text had been split into several lines.
    const IniDocument again(doc.text());
    QCOMPARE(again.read(QStringLiteral("Tasten"), QStringLiteral("TN1")), readBack);
    QCOMPARE(again.read(QStringLiteral("Auswertung"), QStringLiteral("KSumme")),
             QStringLiteral("5"));
    // A key written later lands in its own section, not in one the value opened.
    doc.write(QStringLiteral("Tasten"), QStringLiteral("TZ1"), QStringLiteral("3"));
    QCOMPARE(IniDocument(doc.text()).read(QStringLiteral("Tasten"), QStringLiteral("TZ1")),
             QStringLiteral("3"));
    // The search text includes the CRLF so that it matches the real header only; an "[Auswertung]"
    // inside the value of TN1 is followed by a blank. A missing TZ1 would give -1 and pass this
    // comparison, but the check before it has already ruled that out.
    QVERIFY(doc.text().indexOf(QStringLiteral("TZ1=3")) <
            doc.text().indexOf(QStringLiteral("[Auswertung]\r\n")));
}

// The default is empty in all rows but "missing key", where "d" shows that it is the caller's
// default that comes back.
void TestIniDocument::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "[A]\r\nx=1\r\n"
                           << "A"
                           << "x"
                           << ""
                           << "1";
    QTest::newRow("case of names") << "[tasten]\r\ntn1=Bier\r\n"
                                   << "TASTEN"
                                   << "TN1"
                                   << ""
                                   << "Bier";
    QTest::newRow("missing key") << "[A]\r\nx=1\r\n"
                                 << "A"
                                 << "y"
                                 << "d"
                                 << "d";
    QTest::newRow("missing section") << "[A]\r\nx=1\r\n"
                                     << "B"
                                     << "x"
                                     << ""
                                     << "";
    // The lookup must stop at the section it was asked for: [B] is there but empty, and x from [A]
    // must not leak into it.
    QTest::newRow("key of another section") << "[A]\r\nx=1\r\n[B]\r\n"
                                            << "B"
                                            << "x"
                                            << ""
                                            << "";
    QTest::newRow("first equals sign splits") << "[A]\r\nx=a=b\r\n"
                                              << "A"
                                              << "x"
                                              << ""
                                              << "a=b";
    // Blanks are ignored inside the brackets, around the key and around the value.
    QTest::newRow("blanks around") << "[ A ]\r\n x = 1 \r\n"
                                   << "A"
                                   << "x"
                                   << ""
                                   << "1";
    // Quotes are removed only when they enclose the whole value. This one ends with a quote but
    // begins with a slash, so both quotes belong to the value.
    QTest::newRow("quotes kept") << "[A]\r\nw=/Bind=\"0.0.0.0\"\r\n"
                                 << "A"
                                 << "w"
                                 << ""
                                 << "/Bind=\"0.0.0.0\"";
    // A value in double quotes (edited by hand) reads without them, blanks inside kept.
    QTest::newRow("quoted value") << "[General]\r\nBZeile1 = \"  Sommerfest  \" \r\n"
                                  << "General"
                                  << "BZeile1"
                                  << ""
                                  << "  Sommerfest  ";
    QTest::newRow("quoted password") << "[General]\r\nPasswd=\"geheim\"\r\n"
                                     << "General"
                                     << "Passwd"
                                     << ""
                                     << "geheim";
    // One quote comes off each end and no more: ""a"" becomes "a" with its inner quotes still on.
    QTest::newRow("only one pair") << "[A]\r\nx=\"\"a\"\"\r\n"
                                   << "A"
                                   << "x"
                                   << ""
                                   << "\"a\"";
    QTest::newRow("quotes inside") << "[A]\r\nx=\"a\"b\"\r\n"
                                   << "A"
                                   << "x"
                                   << ""
                                   << "a\"b";
    QTest::newRow("empty quotes") << "[A]\r\nx=\"\"\r\n"
                                  << "A"
                                  << "x"
                                  << ""
                                  << "";
    QTest::newRow("unpaired quote") << "[A]\r\nx=\"Bier\r\n"
                                    << "A"
                                    << "x"
                                    << ""
                                    << "\"Bier";
    // A single quote is both the first and the last character, but it is not a pair. Without a
    // check on the length, stripping both ends would take two characters from a text of one.
    QTest::newRow("lone quote") << "[A]\r\nx=\"\r\n"
                                << "A"
                                << "x"
                                << ""
                                << "\"";
    QTest::newRow("no final break") << "[A]\r\nx=1"
                                    << "A"
                                    << "x"
                                    << ""
                                    << "1";
    // 300 characters are stored and 254 come back; the limit applies to reading.
    QTest::newRow("cut at 254") << "[A]\r\nx=" + QString(300, u'z') << "A"
                                << "x"
                                << "" << QString(254, u'z');
    // The explicit length of 6 is needed because the text contains a zero byte, at which a plain C
    // string would end.
    QTest::newRow("binary junk") << QString::fromLatin1("\x01\x02[\x00=\xff", 6) << "A"
                                 << "x"
                                 << ""
                                 << "";
    // A header without its closing bracket still opens section A, so the keys below a damaged
    // header stay reachable.
    QTest::newRow("unclosed header") << "[A\r\nx=1\r\n"
                                     << "A"
                                     << "x"
                                     << ""
                                     << "1";
}

void TestIniDocument::read()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, expected);
    QCOMPARE(IniDocument(text).read(section, key, defaultValue), expected);
}

// Starts the tests with a QCoreApplication, so no display is needed. The generated moc file has to
// be included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
