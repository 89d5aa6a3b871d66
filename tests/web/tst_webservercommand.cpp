#include "web/WebServerCommand.h"

#include <QTest>

using WebServerCommand::Settings;
Q_DECLARE_METATYPE(Settings)

namespace {
const QString kParameters1 =
    QStringLiteral("/Start /Minimized /Bind=\"0.0.0.0\" /NoConfirm=true /Port=80");
const QString kParameters2 = QStringLiteral(
    "/Start /Minimized /Bind=\"0.0.0.0\" /Root=\"/alt/Kasse/Webservice\" /NoConfirm=true /Port=80");

Settings firstRun(const QString& form)
{
    return {form, QStringLiteral("Webservice"), QStringLiteral("Webserver.exe"), kParameters1,
            kParameters2};
}
} // namespace

class TestWebServerCommand : public QObject
{
    Q_OBJECT

private slots:
    void startCommand_data();
    void startCommand();
    void stopCommandEndsOnlyThatNameOfThisUser();
};

void TestWebServerCommand::startCommand_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("arguments"); // empty: not started
    QTest::addColumn<QString>("refusalMentions");

    const QStringList defaultArguments{"/Start", "/Minimized", "/Bind=0.0.0.0", "/NoConfirm=true",
                                       "/Port=80"};
    QTest::newRow("form 1") << "/home/kasse" << firstRun("1") << QChar(u'/')
                            << "/home/kasse/Webservice/Webserver.exe /Root=\"/home/kasse/"
                               "Webservice\" " +
                                   kParameters1
                            << QStringList{"/Root=/home/kasse/Webservice"} + defaultArguments << "";
    QTest::newRow("form 1 on Windows")
        << "C:\\Kasse" << firstRun("1") << QChar(u'\\')
        << "C:\\Kasse\\Webservice\\Webserver.exe /Root=\"C:\\Kasse\\"
           "Webservice\" " +
               kParameters1
        << QStringList{"/Root=C:\\Kasse\\Webservice"} + defaultArguments << "";
    QTest::newRow("form 2: no root added")
        << "/home/kasse" << firstRun("2") << QChar(u'/')
        << "/home/kasse/Webservice/Webserver.exe " + kParameters2
        << QStringList{"/Start",          "/Minimized",
                       "/Bind=0.0.0.0",   "/Root=/alt/Kasse/Webservice",
                       "/NoConfirm=true", "/Port=80"}
        << "";
    Settings empty1 = firstRun("1");
    empty1.parameters1.clear();
    QTest::newRow("form 1, empty WSParameter1: ends in quote and blank")
        << "/k" << empty1 << QChar(u'/') << "/k/Webservice/Webserver.exe /Root=\"/k/Webservice\" "
        << QStringList{"/Root=/k/Webservice"} << "";
    QTest::newRow("program folder at the root: separator doubled, passed on")
        << "/" << firstRun("1") << QChar(u'/')
        << "//Webservice/Webserver.exe /Root=\"//Webservice\" " + kParameters1
        << QStringList{"/Root=//Webservice"} + defaultArguments << "";
    QTest::newRow("a path with blanks stays one program")
        << "/home/Kasse Fest" << firstRun("2") << QChar(u'/')
        << "/home/Kasse Fest/Webservice/Webserver.exe " + kParameters2
        << QStringList{"/Start",          "/Minimized",
                       "/Bind=0.0.0.0",   "/Root=/alt/Kasse/Webservice",
                       "/NoConfirm=true", "/Port=80"}
        << "";
    for (const char* form : {"3", "0", "", "eins"})
        QTest::addRow("WSParm \"%s\": no command", form)
            << "/k" << firstRun(QString::fromLatin1(form)) << QChar(u'/') << "" << QStringList{}
            << "WSParm";
    Settings outside = firstRun("2");
    outside.folder = QStringLiteral("../../bin");
    QTest::newRow("web server folder leading out of the program folder")
        << "/k" << outside << QChar(u'/') << "/k/../../bin/Webserver.exe " + kParameters2
        << QStringList{} << "WebserverPath";
    Settings named = firstRun("2");
    named.programFile = QStringLiteral("../sh");
    QTest::newRow("program file naming another folder")
        << "/k" << named << QChar(u'/') << "/k/Webservice/../sh " + kParameters2 << QStringList{}
        << "WebserverEXE";
}

void TestWebServerCommand::startCommand()
{
    QFETCH(QString, programFolder);
    QFETCH(Settings, settings);
    QFETCH(QChar, separator);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusalMentions);
    ProgramInfo program;
    program.folder = programFolder;
    const WebServerCommand::Start start =
        WebServerCommand::startCommand(program, settings, separator);
    QCOMPARE(start.commandLine, commandLine);
    QCOMPARE(start.canStart(), refusalMentions.isEmpty());
    if (start.canStart()) {
        QCOMPARE(start.program, commandLine.left(commandLine.indexOf(u".exe") + 4));
        QCOMPARE(start.arguments, arguments);
    } else {
        QVERIFY(start.refusal.contains(refusalMentions));
        QVERIFY(start.program.isEmpty());
    }
}

void TestWebServerCommand::stopCommandEndsOnlyThatNameOfThisUser()
{
    // The started program file and the stopped process carry the same name; pkill -x
    // compares it with the first 15 characters of the process name.
    QCOMPARE(WebServerCommand::stopCommand(1000), QStringLiteral("pkill -x -U 1000 Webserver.exe"));
    QVERIFY(WebServerCommand::kProcessName.size() <= 15);
    QCOMPARE(WebServerCommand::kProcessName, QStringLiteral("Webserver.exe"));
}

QTEST_GUILESS_MAIN(TestWebServerCommand)
#include "tst_webservercommand.moc"
