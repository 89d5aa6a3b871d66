/*
 * Checks two functions of OrderFolder: which file names count as orders, and that a written order
 * lands whole under its own name. The name cases are rows of a data table, while the write test
 * works in a temporary folder of its own.
 */
#include "base/web/OrderFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestOrderFolder : public QObject
{
    Q_OBJECT

private slots:
    void orderFileNames_data();
    void orderFileNames();
    void writeOrderAppearsWhole();
};

void TestOrderFolder::orderFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isOrder");
    QTest::newRow("plain") << "20261216-0001.txt" << true;
    QTest::newRow("upper-case extension") << "Tisch 4.TXT" << true;
    QTest::newRow("hidden") << ".20261216-0001.txt" << false;
    QTest::newRow("writer's temporary file") << "0001.txt.aBc123" << false;
    QTest::newRow("other extension") << "0001.csv" << false;
    QTest::newRow("only the extension") << ".txt" << false;
    QTest::newRow("path") << "../0001.txt" << false;
}

void TestOrderFolder::orderFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, isOrder);
    QCOMPARE(OrderFolder::isOrderFileName(name), isOrder);
}

void TestOrderFolder::writeOrderAppearsWhole()
{
    QTemporaryDir dir;
    // The byte \x80 lies outside ASCII, so the comparison below fails if the text is re-encoded on
    // its way to the file.
    const QByteArray order("2 x Bier  5,00 \x80\r\n");
    QVERIFY(OrderFolder::writeOrder(dir.path(), QStringLiteral("0001.txt"), order));
    QFile file(dir.filePath(QStringLiteral("0001.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), order);
    // No second order under the same name, and nothing left beside the order.
    QVERIFY(!OrderFolder::writeOrder(dir.path(), QStringLiteral("0001.txt"), "other"));
    QVERIFY(!OrderFolder::writeOrder(dir.path(), QStringLiteral("../0002.txt"), order));
    // Hidden files are listed too, so a temporary file left by one of the three calls would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("0001.txt")});
}

QTEST_GUILESS_MAIN(TestOrderFolder)
#include "tst_orderfolder.moc"
