/*
 * Lets the user pick the folders of several registers and writes one evaluation of them as a PDF
 * and a CSV file. run() leads through the steps: chooseFolders() collects the folders, the save
 * dialog gives the PDF name, from which the CSV name is derived, and a worker thread writes both
 * files while the window keeps being drawn. Nothing is written when no folder was chosen or the
 * save dialog was cancelled.
 */
#include "core/dialogs/FestivalReportCommand.h"

#include "base/os/Regional.h"
#include "core/os/Clock.h"
#include "core/printing/FestivalReportFiles.h"
#include "core/sale/RegisterRecords.h"
#include "core/windowing/UserPrompts.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {
const QString kTitle = QStringLiteral("Festival-Auswertung");

QString folderList(const QStringList& folders)
{
    QStringList lines;
    for (const QString& folder : folders)
        lines << QStringLiteral("  ") + QDir::toNativeSeparators(folder);
    return lines.join(u'\n');
}

// Reads the folders on a worker thread (a stick may be slow) while the screen keeps
// being drawn; returns when the files are written.
FestivalReportFiles::Outcome writeWhileScreenLives(const QStringList& folders, const QString& pdf,
                                                   const QString& csv, const QDateTime& now)
{
    FestivalReportFiles::Outcome outcome;
    std::atomic<bool> done{false};
    // The worker uses this function's locals by reference, so it must be joined before they go out
    // of scope. `outcome` is read only after the join.
    std::thread worker([&] {
        outcome = FestivalReportFiles::write(folders, pdf, csv, now);
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    // The worker touches only the flag, not the event loop; the timer looks at the flag every 20
    // ms in this thread and ends the loop.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(20);
    // Clicks and keys are held back, so no other command can be started by them meanwhile. If the
    // worker finishes just after this test, the next timer tick still ends the loop.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return outcome;
}
} // namespace

FestivalReportCommand::FestivalReportCommand(const ProgramInfo& program, const Clock& clock,
                                             UserPrompts& prompts, QWidget* parent)
    : m_program(program), m_clock(clock), m_prompts(prompts), m_parent(parent)
{
}

QString FestivalReportCommand::pdfPathOf(const QString& chosen)
{
    return chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
               ? chosen
               : chosen + QStringLiteral(".pdf");
}

// Cuts off four characters unchecked, so the path must come from pdfPathOf(): "Fest.PDF" gives
// "Fest.csv".
QString FestivalReportCommand::csvPathOf(const QString& pdfPath)
{
    return pdfPath.left(pdfPath.size() - 4) + QStringLiteral(".csv");
}

QStringList FestivalReportCommand::chooseFolders()
{
    QStringList folders;
    QString start = QFileInfo(m_program.folder).absolutePath();
    for (;;) {
        const QString chosen = m_prompts.chooseFolder(
            m_parent,
            QStringLiteral("Festival-Auswertung: Ordner der %1. Kasse w\u00E4hlen")
                .arg(folders.size() + 1),
            start);
        // Cancelling ends the choice but keeps the folders chosen so far; the result is empty only
        // when none was accepted.
        if (chosen.isEmpty())
            return folders;
        QString why;
        const auto folder = RegisterRecords::programFolderOf(chosen, &why);
        if (!folder) {
            m_prompts.warn(m_parent, kTitle,
                           QStringLiteral("Der Ordner\n%1\n%2.\n\nBitte den Programmordner der "
                                          "Kasse w\u00E4hlen (oder seine Kopie).")
                               .arg(QDir::toNativeSeparators(chosen), why));
            // A refused folder does not end the choice: the same dialog, with the same number,
            // comes again.
            continue;
        }
        if (folders.contains(*folder)) {
            m_prompts.warn(m_parent, kTitle,
                           QStringLiteral("Dieser Ordner ist schon gew\u00E4hlt:\n%1")
                               .arg(QDir::toNativeSeparators(*folder)));
            continue;
        }
        folders << *folder;
        // The next dialog starts beside the folder just accepted, where copies of other registers
        // may lie.
        start = QFileInfo(*folder).absolutePath();
        if (!m_prompts.askYesNoPlain(m_parent, kTitle,
                                     QStringLiteral("Gew\u00E4hlte Kassen:\n%1\n\nNoch eine Kasse "
                                                    "hinzuf\u00FCgen?")
                                         .arg(folderList(folders))))
            return folders;
    }
}

bool FestivalReportCommand::run()
{
    const QStringList folders = chooseFolders();
    if (folders.isEmpty())
        return false;
    // Taken once, so the date in the suggested name and the time given to the report agree even
    // when the dialog stays open past midnight.
    const QDateTime now = m_clock.now();
    const QString suggested = QDir(QFileInfo(folders.first()).absolutePath())
                                  .filePath(QStringLiteral("Festival-Auswertung_%1.pdf")
                                                .arg(now.toString(QStringLiteral("yyyy-MM-dd"))));
    const QString chosen =
        m_prompts.saveFileName(m_parent, suggested, QStringLiteral("PDF-Datei (*.pdf)|*.pdf"));
    if (chosen.isEmpty())
        return false;
    const QString pdf = pdfPathOf(chosen);
    const auto outcome = writeWhileScreenLives(folders, pdf, csvPathOf(pdf), now);
    const QString text = FestivalReportFiles::summary(outcome);
    // Problems in the evaluation turn the message into a warning, yet run() still returns true
    // when the outcome is ok.
    if (outcome.ok && outcome.evaluation.problems().isEmpty())
        m_prompts.inform(m_parent, kTitle, text);
    else
        m_prompts.warn(m_parent, kTitle, text);
    return outcome.ok;
}
