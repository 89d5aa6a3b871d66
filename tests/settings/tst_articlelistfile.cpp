#include "base/os/Windows1252.h"
#include "core/settings/ArticleListFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The 108-line article list file: exact bytes, reading rules, refusals, safe writing.
class TestArticleListFile : public QObject
{
    Q_OBJECT

private slots:
    void savedBytesMatchTheFixtureAndReadBack();
    void colorNumbers_data();
    void colorNumbers();
    void reading_data();
    void reading();
    void missingFileIsRefused();
    void failedSaveLeavesOldFileAndSaysSo_data();
    void failedSaveLeavesOldFileAndSaysSo();
    void randomInputNeverCrashes();
};

namespace {
using Colors = std::array<std::uint32_t, 36>;
// The high bit marks a system colour instead of an RGB value. Taken as a signed 32-bit number it
// is 2147483663 - 4294967296 = -2147483633, which is how the file spells it.
constexpr std::uint32_t kButtonFace = 0x8000000Fu;

// Builds the fallback colours handed to read and parse, the same for all 36 keys.
Colors filled(std::uint32_t color)
{
    Colors c;
    c.fill(color);
    return c;
}

// The list of the fixture tests/fixtures/article-list.txt.
ArticleList fixtureList()
{
    ArticleList list;
    list.names[0] = QStringLiteral("Bier 0,5 l");
    list.names[1] = QStringLiteral("Gr\u00FCner Tee");
    list.names[2] = QStringLiteral("Cr\u00EApe \u20AC");
    list.prices.fill(QStringLiteral("0"));
    list.prices[0] = QStringLiteral("3,50");
    list.prices[1] = QStringLiteral("2,");
    list.prices[2] = QStringLiteral("4,00");
    // White, 0xFFFFFF, for every key that is not set below.
    list.colors.fill(16777215);
    list.colors[0] = 4227327;
    list.colors[1] = 255;
    list.colors[2] = kButtonFace;
    return list;
}

// An unreadable fixture gives an empty array, which the test rejects first, so a missing file is
// not mistaken for an encoding difference.
QByteArray fixtureBytes()
{
    QFile f(qEnvironmentVariable("TOVI_TEST_FIXTURES") + QStringLiteral("/article-list.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Line n (1-based) of a generated list: "Name n", "n,50", colour n.
QString line(int n)
{
    if (n <= 36)
        return QStringLiteral("Name %1").arg(n);
    if (n <= 72)
        return QStringLiteral("%1,50").arg(n - 36);
    return QStringLiteral(" %1 ").arg(n - 72);
}

// Joins the lines, with the end after each one including the last. The map replaces single lines,
// by 1-based number, with raw bytes in whatever encoding a row needs, so a row can damage one line
// and leave the others intact.
QByteArray lines(int count, const QByteArray& end = "\r\n",
                 const std::map<int, QByteArray>& replaced = {})
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        const auto it = replaced.find(n);
        bytes += (it != replaced.end() ? it->second : line(n).toLatin1()) + end;
    }
    return bytes;
}

// A failing QCOMPARE leaves only this helper: the test is marked as failed, but its caller goes
// on.
void compare(const ArticleList& a, const ArticleList& b)
{
    QCOMPARE(a.names, b.names);
    QCOMPARE(a.prices, b.prices);
    QCOMPARE(a.colors, b.colors);
}
} // namespace

void TestArticleListFile::savedBytesMatchTheFixtureAndReadBack()
{
    const QByteArray expected = fixtureBytes();
    QVERIFY(!expected.isEmpty());
    // Checked in memory first, which separates a wrong encoding from a fault in writing the file.
    QCOMPARE(ArticleListFile::encode(fixtureList()), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sommerfest.txt"));
    // An empty optional means success; otherwise it holds the message for the user.
    QVERIFY(!ArticleListFile::write(path, fixtureList()).has_value());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected);

    // The fallback 0 occurs nowhere in the fixture list, so a colour that was not really read
    // would show up.
    const auto read = ArticleListFile::read(path, filled(0));
    QVERIFY2(read.ok(), qPrintable(read.message));
    QCOMPARE(read.lineCount, 108);
    compare(read.list, fixtureList());
    // A temporary file left behind by the save would appear in this listing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("Sommerfest.txt")});
}

// Non-negative numbers have a leading blank in the place of the sign, and all have a trailing one.
// Numbers with the high bit set are written as negative: 0x8000000D is 2147483661 - 4294967296 =
// -2147483635.
void TestArticleListFile::colorNumbers_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << quint32(4227327) << QStringLiteral(" 4227327 ");
    QTest::newRow("black") << quint32(0) << QStringLiteral(" 0 ");
    QTest::newRow("white") << quint32(0xFFFFFF) << QStringLiteral(" 16777215 ");
    QTest::newRow("button face") << quint32(kButtonFace) << QStringLiteral("-2147483633 ");
    QTest::newRow("highlight") << quint32(0x8000000D) << QStringLiteral("-2147483635 ");
}

void TestArticleListFile::colorNumbers()
{
    QFETCH(quint32, color);
    QFETCH(QString, text);
    QCOMPARE(ArticleListFile::colorText(color), text);
    QCOMPARE(ArticleListFile::colorFromText(text), std::optional<std::uint32_t>(color));
    // Reading is looser than writing: other blanks and tabs around the number must not change the
    // result.
    QCOMPARE(ArticleListFile::colorFromText(QStringLiteral("  \t") + text.trimmed() +
                                            QStringLiteral("   ")),
             std::optional<std::uint32_t>(color));
}

void TestArticleListFile::reading_data()
{
    using Problem = ArticleListFile::ReadResult::Problem;
    // The problem column holds the enum as an int. For refused rows the slot, name, price and
    // colour are placeholders, since reading() then checks the line count and the message instead.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("lineCount");
    // Slot (1-based) whose name, price and colour the row checks, with what it expects.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("messagePart");

    const auto ok = int(Problem::None);
    QTest::newRow("108 lines") << lines(108) << ok << 108 << 36 << "Name 36"
                               << "36,50" << quint32(36) << "";
    // The line count stops at 108 although 110 lines are there.
    QTest::newRow("110 lines, extra ignored") << lines(110) << ok << 110 << 36 << "Name 36"
                                              << "36,50" << quint32(36) << "";
    QTest::newRow("no line end after the last line")
        << lines(108).chopped(2) << ok << 108 << 36 << "Name 36"
        << "36,50" << quint32(36) << "";
    QTest::newRow("CR alone ends lines") << lines(108, "\r") << ok << 108 << 5 << "Name 5"
                                         << "5,50" << quint32(5) << "";
    QTest::newRow("empty line 40: empty price 4")
        << lines(108, "\r\n", {{40, ""}}) << ok << 108 << 4 << "Name 4"
        << "" << quint32(4) << "";
    QTest::newRow("word in colour line keeps the key's colour")
        << lines(108, "\r\n", {{75, "rot"}}) << ok << 108 << 3 << "Name 3"
        << "3,50" << quint32(7777) << "";
    QTest::newRow("fraction in colour line keeps the key's colour")
        << lines(108, "\r\n", {{75, " 2,5 "}}) << ok << 108 << 3 << "Name 3"
        << "3,50" << quint32(7777) << "";
    // 16777216 is 0xFFFFFF + 1, the first number above the largest RGB value.
    QTest::newRow("too large colour keeps the key's colour")
        << lines(108, "\r\n", {{75, " 16777216 "}}) << ok << 108 << 3 << "Name 3"
        << "3,50" << quint32(7777) << "";
    // Only a CR ends a line, so an LF without one is part of the text.
    QTest::newRow("lone LF stays in the name")
        << lines(108, "\r\n", {{2, "Wurst\nmit Brot"}}) << ok << 108 << 2 << "Wurst\nmit Brot"
        << "2,50" << quint32(2) << "";
    QTest::newRow("tab in a name is text")
        << lines(108, "\r\n", {{2, "Wurst\tBrot"}}) << ok << 108 << 2 << "Wurst\tBrot"
        << "2,50" << quint32(2) << "";
    // The single bytes FC and 80 are not valid UTF-8 here, so the text is read as Windows-1252,
    // where 80 is the euro sign.
    QTest::newRow("Windows-1252 text")
        << lines(108, "\r\n", {{1, "Gl\xFChwein \x80"}}) << ok << 108 << 1 << "Gl\u00FChwein \u20AC"
        << "1,50" << quint32(1) << "";
    // Saved by an editor in UTF-8 or with a byte-order mark: read as the settings file is.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + lines(108, "\r\n", {{1, "W\xC3\xBCrstchen"}}) << ok << 108
        << 1 << "W\u00FCrstchen"
        << "1,50" << quint32(1) << "";
    // With no mark the bytes have to decide: C3 BC and E2 82 AC are complete UTF-8 sequences,
    // unlike the lone FC in the Windows-1252 row.
    QTest::newRow("UTF-8 without mark") << lines(108, "\r\n", {{2, "Gl\xC3\xBChwein \xE2\x82\xAC"}})
                                        << ok << 108 << 2 << "Gl\u00FChwein \u20AC"
                                        << "2,50" << quint32(2) << "";
    // The list is widened from Latin-1, where EA is the accented letter. utf16() gives two bytes
    // per unit in the order of the host, so the mark FF FE fits a little-endian machine.
    const QString utf16Text = QString::fromLatin1(lines(108, "\r\n", {{3, "Cr\xEApe"}}));
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2)
        << ok << 108 << 3 << "Cr\u00EApe"
        << "3,50" << quint32(3) << "";
    // As 32 bits, -1 is 0xFFFFFFFF: a well-formed number, but not one accepted as a colour.
    QTest::newRow("colour -1 keeps the key's colour")
        << lines(108, "\r\n", {{75, "-1 "}}) << ok << 108 << 3 << "Name 3"
        << "3,50" << quint32(7777) << "";
    // Without any CR the whole file is one line; the message has to name the LF as the cause, not
    // just the count.
    QTest::newRow("LF-only file is refused")
        << lines(108, "\n") << int(Problem::TooFewLines) << 1 << 1 << ""
        << "" << quint32(7777) << "nur mit LF";
    QTest::newRow("107 lines are refused")
        << lines(107) << int(Problem::TooFewLines) << 107 << 1 << ""
        << "" << quint32(7777) << "107 Zeilen";
    QTest::newRow("empty file is refused")
        << QByteArray() << int(Problem::TooFewLines) << 0 << 1 << ""
        << "" << quint32(7777) << "0 Zeilen";
    // The explicit length keeps the NUL bytes, the first of which would otherwise end the array. A
    // complete list follows, so the refusal comes from the content and not from missing lines.
    QTest::newRow("binary file is refused")
        << (QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + lines(108)) << int(Problem::Binary)
        << 0 << 1 << ""
        << "" << quint32(7777) << "keinen Text";
    // One byte above the limit, the smallest size that is refused.
    QTest::newRow("huge file is refused")
        << QByteArray(ArticleListFile::kMaxBytes + 1, 'x') << int(Problem::TooLarge) << 0 << 1 << ""
        << "" << quint32(7777) << "KB";
}

void TestArticleListFile::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QFETCH(int, lineCount);
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(quint32, color);
    QFETCH(QString, messagePart);

    // The generated colours run from 1 to 36, so 7777 can only come from the fallback. The path is
    // not opened, since parse gets the bytes directly; it is there for the message.
    const auto r = ArticleListFile::parse(bytes, filled(7777), QStringLiteral("/x/liste.txt"));
    QCOMPARE(int(r.problem), problem);
    QCOMPARE(r.lineCount, lineCount);
    if (r.ok()) {
        QVERIFY(r.message.isEmpty());
        QCOMPARE(r.list.names[slot - 1], name);
        QCOMPARE(r.list.prices[slot - 1], price);
        QCOMPARE(r.list.colors[slot - 1], color);
        // The other keys still load.
        QCOMPARE(r.list.colors[35], quint32(36));
        return;
    }
    QVERIFY2(r.message.contains(messagePart), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("/x/liste.txt")));
    QVERIFY(r.message.contains(QStringLiteral("nichts geladen")));
}

void TestArticleListFile::missingFileIsRefused()
{
    QTemporaryDir dir;
    // The second path is the folder itself: it exists, but cannot be read as a file.
    for (const QString& path : {dir.filePath(QStringLiteral("fehlt.txt")), dir.path()}) {
        const auto r = ArticleListFile::read(path, filled(1));
        QCOMPARE(r.problem, ArticleListFile::ReadResult::Problem::Unreadable);
        QVERIFY(r.message.contains(QStringLiteral("kann nicht gelesen werden")));
    }
}

void TestArticleListFile::failedSaveLeavesOldFileAndSaysSo_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "readonly"
                                      << "schreibgesch\u00FCtzt";
    QTest::newRow("read-only file") << "readonlyfile"
                                    << "schreibgesch\u00FCtzt";
    QTest::newRow("missing folder") << "missing"
                                    << "gibt es nicht";
}

// Each row blocks the save in its own way, then expects a message with the reason, the old file
// byte for byte as it was, and nothing new beside it.
void TestArticleListFile::failedSaveLeavesOldFileAndSaysSo()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Artikellisten"));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/alt.txt");
    {
        // The inner scope closes the file, so its bytes are on disk before write() is tried.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alte Liste\r\n");
    }
    // The two permission rows need a user whom these bits bind; on Unix, root could write all the
    // same.
    if (where == u"readonly")
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // On Unix, replacing a file by renaming needs only permission on its folder, so this row
    // requires write() to respect the protection of the file itself.
    if (where == u"readonlyfile")
        QFile::setPermissions(path, QFile::ReadOwner);
    if (where == u"missing")
        path = dir.filePath(QStringLiteral("gibtsnicht/neu.txt"));

    const auto problem = ArticleListFile::write(path, fixtureList());
    // Restored before the checks, because a failing check returns at once and the temporary folder
    // could then not be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(problem.has_value());
    QVERIFY2(problem->contains(QStringLiteral("NICHT gespeichert")), qPrintable(*problem));
    QVERIFY2(problem->contains(reason), qPrintable(*problem));
    QFile old(folder + QStringLiteral("/alt.txt"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alte Liste\r\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("alt.txt")});
    // In the missing-folder row nothing may have been created at the path; in the other rows the
    // path is the old file, which has to exist.
    QVERIFY(!QFile::exists(path) || path.endsWith(u"alt.txt"));
}

void TestArticleListFile::randomInputNeverCrashes()
{
    // The fixed seed feeds the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(20260101);
    // Fragments that matter to the parser: line ends, blanks, signs, numbers in and out of range,
    // marks, and E2 82, a euro sign cut short. The NUL is built by length, since a literal would
    // give an empty array.
    const QList<QByteArray> pieces{"\r\n",
                                   "\r",
                                   "\n",
                                   " ",
                                   "-",
                                   "0",
                                   "9",
                                   "255 ",
                                   "\x80",
                                   QByteArray(1, '\0'),
                                   "\xFF",
                                   "Bier",
                                   "-2147483633 ",
                                   "99999999999999999999",
                                   "\xEF\xBB\xBF",
                                   "\xFF\xFE",
                                   "\xC3\xBC",
                                   "\xE2\x82"};
    for (int round = 0; round < 3000; ++round) {
        // Every third file starts with a byte-order mark, as an editor may save it.
        QByteArray bytes = round % 3 == 1 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        // Even rounds join pieces and odd rounds use arbitrary bytes. As the mark comes every
        // third round, both kinds occur with and without it: round 1 is marked raw bytes, round 4
        // marked pieces.
        const bool lineLike = round % 2 == 0;
        // Two of the 18 pieces contain a CR, so the longest line-like input of 1199 pieces has
        // about 133 line ends, enough to reach the 108 lines of a list.
        const int size = int(random.bounded(lineLike ? 1200 : 400));
        for (int i = 0; i < size; ++i) {
            if (lineLike)
                bytes += pieces[random.bounded(int(pieces.size()))];
            else
                bytes += char(random.bounded(256));
        }
        const auto r = ArticleListFile::parse(bytes, filled(3));
        // A message exists exactly when the input was refused.
        QVERIFY(r.ok() == r.message.isEmpty());
        QVERIFY(!r.ok() || r.lineCount >= ArticleListFile::kLines);
        // Whatever was read, writing it again gives a list that reads back the same.
        if (r.ok()) {
            // After the first read every colour is a definite value, own or fallback, and encode
            // must write each one in a form that parse accepts.
            const auto again = ArticleListFile::parse(ArticleListFile::encode(r.list), filled(3));
            QVERIFY(again.ok());
            QCOMPARE(again.list.colors, r.list.colors);
        }
    }
}

QTEST_GUILESS_MAIN(TestArticleListFile)
#include "tst_articlelistfile.moc"
