/*
 * Runs the festival report from the command line. wanted() looks for the option in the raw
 * arguments, and run() then starts Qt, has parse() turn the arguments into a Request, and passes
 * that to FestivalReportFiles. Usage errors, problems and the summary all go to stderr, and the
 * result becomes the exit code.
 */
#include "core/app/FestivalCommandLine.h"

#include "core/printing/FestivalReportFiles.h"

#include <QDateTime>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace FestivalCommandLine {
namespace {

const QString kUsage = QStringLiteral(
    "Aufruf: TOVI-Kasse --festival-auswertung ORDNER... [--pdf DATEI] [--csv DATEI]\n"
    "  ORDNER: Programmordner einer Kasse (oder eine Kopie davon, auch ihr Ordner "
    "\u201EProtokolle\u201C)\n"
    "  mindestens eine der Dateien --pdf oder --csv angeben");

// Qt's own chatter (no runtime folder, fonts looked up) is no message for the treasurer.
void quietQt(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

void tell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

bool wanted(int argc, char* argv[])
{
    // Works on plain argv, so it can be called before any Qt application object exists. Index 0 is
    // the program name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kOption) == 0)
            return true;
    return false;
}

Request parse(const QStringList& arguments)
{
    Request request;
    // Points at the request field that the next argument fills, or is null when no file name is
    // due.
    QString* expecting = nullptr;
    bool inFolders = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (expecting) {
            *expecting = argument;
            expecting = nullptr;
        } else if (argument == QLatin1String(kOption)) {
            // Folders are accepted only from here until --pdf or --csv. With
            // "--festival-auswertung A B --pdf r.pdf C", A and B become folders, r.pdf the target,
            // and C is reported as unknown.
            inFolders = true;
        } else if (argument == u"--pdf" || argument == u"--csv") {
            QString& target = argument == u"--pdf" ? request.pdf : request.csv;
            if (!target.isEmpty()) {
                request.error = QStringLiteral("%1 ist doppelt angegeben.").arg(argument);
                return request;
            }
            expecting = &target;
            inFolders = false;
        } else if (inFolders && !argument.startsWith(u"--")) {
            request.folders << argument;
        } else {
            request.error = QStringLiteral("Unbekannte Angabe \u201E%1\u201C.").arg(argument);
            return request;
        }
    }
    // Still set after the last argument means the file name is missing. The checks form one chain,
    // so only the first fault found is reported.
    if (expecting)
        request.error = QStringLiteral("Nach --pdf oder --csv fehlt der Dateiname.");
    else if (request.folders.isEmpty())
        request.error = QStringLiteral("Es ist kein Ordner einer Kasse angegeben.");
    else if (request.pdf.isEmpty() && request.csv.isEmpty())
        request.error = QStringLiteral("Es ist weder --pdf noch --csv angegeben.");
    else if (!request.pdf.isEmpty() && request.pdf == request.csv)
        request.error = QStringLiteral("PDF und CSV k\u00F6nnen nicht in dieselbe Datei.");
    return request;
}

int run(int argc, char* argv[])
{
    // The report is drawn, never shown: Qt's offscreen platform has the fonts and needs no
    // display, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both this handler and the platform variable must be set before the application object is
    // built, because Qt picks its platform and may print messages while constructing it.
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    const Request request = parse(QCoreApplication::arguments());
    if (!request.error.isEmpty()) {
        tell(request.error + u'\n' + kUsage);
        return 2;
    }
    const auto outcome = FestivalReportFiles::write(request.folders, request.pdf, request.csv,
                                                    QDateTime::currentDateTime());
    // Problems are listed even when writing failed, so they are told before `ok` is checked. With
    // a written report they turn exit code 0 into 1.
    for (const auto& problem : outcome.evaluation.problems())
        tell(QStringLiteral("Hinweis: ") + FestivalEvaluation::describe(problem));
    tell(FestivalReportFiles::summary(outcome));
    if (!outcome.ok)
        return 2;
    return outcome.evaluation.problems().isEmpty() ? 0 : 1;
}

} // namespace FestivalCommandLine
