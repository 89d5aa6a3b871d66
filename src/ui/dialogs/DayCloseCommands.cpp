/*
 * Runs the day close and the backup to a chosen folder, and tells the operator how each ended.
 * TagAbschluss_Click and offerBefore differ only in their question and in what they return; both
 * leave the work to closeDay. That method takes one report through archiving, printing and reset,
 * and stops at the first failure except in printing. The settings are read anew for each offer or
 * backup, so the decision rests on the current figures.
 */
#include "ui/dialogs/DayCloseCommands.h"

#include "base/settings/RegisterSettings.h"
#include "core/checkout/DayClose.h"
#include "core/checkout/RegisterBackup.h"
#include "core/os/Clock.h"
#include "core/printers/PagePrinter.h"
#include "core/printing/PrintDayClose.h"
#include "core/settings/RegisterName.h"
#include "core/windowing/UserPrompts.h"
#include "ui/windowing/WindowHelpers.h"

#include <QDir>

DayCloseCommands::DayCloseCommands(RegisterFile settings, PagePrinter* printer, const Clock& clock,
                                   UserPrompts& prompts, QWidget* parent)
    : m_settings(std::move(settings)), m_printer(printer), m_clock(clock), m_prompts(prompts),
      m_parent(parent)
{
}

bool DayCloseCommands::TagAbschluss_Click()
{
    if (!m_prompts.askYesNoPlain(
            m_parent, QStringLiteral("Tagesabschluss"),
            QStringLiteral("Jetzt den Tag abschlie\u00DFen?\n\nDie Auswertung wird "
                           "gespeichert und gedruckt, danach stehen Kassenstand, "
                           "Anfangsbestand und alle Z\u00E4hler auf 0.")))
        return false;
    return closeDay();
}

// The result speaks of the reset alone: a close that could not be printed still returns true,
// while one archived and printed but not reset returns false.
bool DayCloseCommands::closeDay()
{
    DayClose close(m_settings, m_clock);
    // Shared by the steps below; each failing step leaves its message here, and it is shown before
    // the next step could run.
    QString error;
    // A close whose reset a power cut prevented is finished (or its period ended) first.
    if (close.finishInterrupted(&error) == DayClose::Interrupted::Failed) {
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), error);
        return false;
    }
    // One report serves archive, print and reset, so all three work on the same figures.
    const DayCloseReport report = close.prepare();
    // Archiving comes before the reset because the reset clears the counters. If it fails, neither
    // print nor reset is reached.
    if (!close.archive(report, &error)) {
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), error);
        return false;
    }
    PrintJobResult printed;
    // Nothing returns in this step: a missing printer or failed print is kept in the result and
    // told after the reset.
    if (m_printer)
        printed = PrintDayClose(*m_printer, report, m_settings.program());
    else
        printed.errorGerman = QStringLiteral("Die Kasse hat keinen Drucker.");
    const bool reset = close.reset(report, &error);
    // The number is filled in before the path, so a percent sign with a digit in the path is not
    // taken for a placeholder.
    const QString archived = QStringLiteral("Der Tagesabschluss Nr. %1 ist gespeichert:\n%2")
                                 .arg(report.number)
                                 .arg(QDir::toNativeSeparators(close.pdfPath()));
    if (!reset) {
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), error);
        return false;
    }
    // Three endings, all with the counters reset: not printed gives a warning with the reason;
    // printed with a PDF path means no printer is set up; printed without one means it is on
    // paper.
    if (!printed.ok)
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(),
                       archived +
                           QStringLiteral("\n\nEr wurde NICHT gedruckt: %1\n\nDie Z\u00E4hler "
                                          "sind zur\u00FCckgesetzt; nichts ist verloren, "
                                          "das PDF kann sp\u00E4ter gedruckt werden.")
                               .arg(printed.errorGerman));
    else if (!printed.pdfPath.isEmpty())
        m_prompts.inform(m_parent, WindowHelpers::messageTitle(),
                         archived + QStringLiteral("\n\nEs ist kein Drucker eingerichtet; "
                                                   "die Z\u00E4hler sind zur\u00FCckgesetzt."));
    else
        m_prompts.inform(m_parent, WindowHelpers::messageTitle(),
                         archived + QStringLiteral("\n\nEr ist gedruckt, die Z\u00E4hler "
                                                   "sind zur\u00FCckgesetzt."));
    return true;
}

DayCloseCommands::Offer DayCloseCommands::offerBefore(const QString& what)
{
    // Without sales no question is asked, so the caller can go straight on.
    if (!DayClose::hasSales(m_settings.read()))
        return Offer::NothingToClose;
    if (!m_prompts.askYesNoPlain(
            m_parent, QStringLiteral("Tagesabschluss"),
            QStringLiteral("Die Z\u00E4hler und der Kassenstand sind nicht 0.\n\nVor "
                           "\u201E%1\u201C einen Tagesabschluss machen (speichern und "
                           "drucken)?")
                .arg(what)))
        return Offer::Declined;
    // Closed means the counters are already reset. Failed covers each way closeDay can return
    // false, including a close that was archived but not reset.
    return closeDay() ? Offer::Closed : Offer::Failed;
}

bool DayCloseCommands::USBSichern_Click()
{
    const QString target = m_prompts.chooseFolder(m_parent, QStringLiteral("Auf USB-Stick sichern"),
                                                  RegisterBackup::startFolder());
    // An empty folder means the operator cancelled, which needs no message.
    if (target.isEmpty())
        return false;
    // The copy gets the register's name and the current time from here; its message is shown
    // either way, as information or as a warning.
    const RegisterBackup::Result result = RegisterBackup::copy(
        m_settings.program(), RegisterName::of(m_settings.read(), m_settings.program()), target,
        m_clock.now());
    if (result.ok)
        m_prompts.inform(m_parent, WindowHelpers::messageTitle(), result.message);
    else
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), result.message);
    return result.ok;
}
