/*
 * Checks the command line the register builds for its web server and how it tells its own running
 * server from another's. Each data function fills a table that the test of the same name reads row
 * by row. The start rows expect the whole command line as one text, the arguments split from it
 * and, where nothing may be started, a word the refusal names. The ownership rows expect first the
 * root read from program and arguments, then whether that root is the web server folder of a
 * program in /k.
 */
#include "core/web/WebServerCommand.h"

#include <QTest>

using WebServerCommand::Settings;
// addColumn and QFETCH carry a Settings value in Qt's meta-type system, which has to know the
// type.
Q_DECLARE_METATYPE(Settings)

namespace {
// Without /Root, because form 1 puts one in front. The second text brings its own, which points to
// a folder of another register.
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
    void servesOnlyThisFolder_data();
    void servesOnlyThisFolder();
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
    // With no parameters the blank after the root remains at the end of the text. Splitting must
    // not make an empty argument of it.
    Settings empty1 = firstRun("1");
    empty1.parameters1.clear();
    QTest::newRow("form 1, empty WSParameter1: ends in quote and blank")
        << "/k" << empty1 << QChar(u'/') << "/k/Webservice/Webserver.exe /Root=\"/k/Webservice\" "
        << QStringList{"/Root=/k/Webservice"} << "";
    QTest::newRow("program folder at the root: separator doubled, passed on")
        << "/" << firstRun("1") << QChar(u'/')
        << "//Webservice/Webserver.exe /Root=\"//Webservice\" " + kParameters1
        << QStringList{"/Root=//Webservice"} + defaultArguments << "";
    // The program stands unquoted in the text, so splitting at the first blank would start
    // /home/Kasse.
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
    // Both rows below still expect the full text, though nothing may start. Here the folder climbs
    // two levels: /k/../../bin lies outside /k.
    Settings outside = firstRun("2");
    outside.folder = QStringLiteral("../../bin");
    QTest::newRow("web server folder leading out of the program folder")
        << "/k" << outside << QChar(u'/') << "/k/../../bin/Webserver.exe " + kParameters2
        << QStringList{} << "WebserverPath";
    // /k/Webservice/../sh is /k/sh, still inside the program folder. Lying below /k is therefore
    // not enough: the file has to be in the web server folder itself.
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
        // The 4 is the length of ".exe". This works because in each row that starts, the first
        // ".exe" of the line ends the program's name.
        QCOMPARE(start.program, commandLine.left(commandLine.indexOf(u".exe") + 4));
        QCOMPARE(start.arguments, arguments);
    } else {
        // Only the name of the setting counts, so the refusal can be reworded. The program stays
        // empty, leaving a caller that overlooks the refusal nothing to start.
        QVERIFY(start.refusal.contains(refusalMentions));
        QVERIFY(start.program.isEmpty());
    }
}

void TestWebServerCommand::servesOnlyThisFolder_data()
{
    // A web server found running is this register's own only when its root is this
    // program folder's web server folder, read as the web server reads its command line.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("ours");

    const QString exe = QStringLiteral("/k/Webservice/Webserver.exe");
    // Holds no /Root, so a row can put one before or after these, or leave it out.
    const QStringList rest{"/Start", "/Minimized", "/Bind=0.0.0.0", "/Port=80"};
    QTest::newRow("form 1 of this folder")
        << exe << QStringList{"/Root=/k/Webservice"} + rest << "/k/Webservice" << true;
    QTest::newRow("another register's folder")
        << "/fest/Webservice/Webserver.exe" << QStringList{"/Root=/fest/Webservice"} + rest
        << "/fest/Webservice" << false;
    // The program path is this register's and still does not decide: the root does.
    QTest::newRow("same program, root of another folder (form 2 from a copied ini)")
        << exe << rest + QStringList{"/Root=/alt/Kasse/Webservice"} << "/alt/Kasse/Webservice"
        << false;
    QTest::newRow("a folder that only begins like this one")
        << exe << QStringList{"/Root=/k/Webservice2"} << "/k/Webservice2" << false;
    // The path arrives in two pieces with its quotes, as a split at blanks leaves it. They have to
    // be joined with a blank and lose the quotes.
    QTest::newRow("switch in any case, quoted, with blanks")
        << "/k k/Webservice/Webserver.exe" << QStringList{"/ROOT=\"/k", "k/Webservice\""}
        << "/k k/Webservice" << false; // compared with /k/Webservice below: not ours
    QTest::newRow("the last root counts")
        << exe << QStringList{"/Root=/fest/Webservice", "/Root=/k/Webservice"} << "/k/Webservice"
        << true;
    QTest::newRow("no root: the program's own folder") << exe << rest << "/k/Webservice" << true;
    // Resolved from the program's folder, not from the working directory:
    // /k/Webservice/../Webservice/ comes out as /k/Webservice.
    QTest::newRow("relative root, doubled separator and a step back")
        << exe << QStringList{"/Root=../Webservice/"} << "/k/Webservice" << true;
    QTest::newRow("program folder at the root of the disk")
        << "//Webservice/Webserver.exe" << QStringList{"/Root=//Webservice"} << "/Webservice"
        << false;
}

void TestWebServerCommand::servesOnlyThisFolder()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, root);
    QFETCH(bool, ours);
    QCOMPARE(WebServerCommand::rootOf(program, arguments), root);
    ProgramInfo here;
    here.folder = QStringLiteral("/k");
    // The fixed side of the comparison is itself checked first. Were it wrong, the rows expecting
    // false would pass for the wrong reason.
    const QString folder = WebServerCommand::serverFolder(here, firstRun("1"));
    QCOMPARE(folder, QStringLiteral("/k/Webservice"));
    QCOMPARE(WebServerCommand::serves(program, arguments, folder), ours);
}

QTEST_GUILESS_MAIN(TestWebServerCommand)
#include "tst_webservercommand.moc"
