/*
 * Carries a sale from the main window to the checkout and turns what comes back into messages for
 * the cashier. A sale first forgets the last print job, then books and prints through the
 * checkout, then reports the outcome, and only then asks the devices about the layout, the PDF
 * folder and the state of the job. The print objects exist only when the services hold both a
 * printer and a spooler; without them a sale ends with a problem text. The settings are held by
 * reference, but the ledger takes them over only in reload(), which therefore has to follow a
 * change.
 */
#include "ui/app/CheckoutCashier.h"

#include "core/app/AppServices.h"
#include "core/app/CashierMessages.h"
#include "core/checkout/CashDrawer.h"
#include "core/printers/PagePrinter.h"

#include <QDir>

CheckoutCashier::CheckoutCashier(const AppServices& services, CashierMessages& messages,
                                 SettingsFile& settingsFile, const RegisterSettings& settings,
                                 std::function<QImage()> picture)
    : m_services(services), m_messages(messages), m_settings(settings),
      m_ledger(settingsFile, *services.clock)
{
    // Each object is built on the one before it: the checkout uses the devices, the follow-up uses
    // the checkout. The header declares them in the same order, so they are destroyed in reverse
    // and none outlives what it refers to. The other methods test these pointers to see whether
    // they can print.
    if (services.printer && services.spooler) {
        m_devices = std::make_unique<PrinterCheckoutDevices>(
            *services.printer, *services.spooler, *services.clock, settings, std::move(picture));
        m_checkout = std::make_unique<Checkout>(m_ledger, *m_devices);
        m_followUp = std::make_unique<PrintFollowUp>(messages, *services.printer, *m_checkout,
                                                     settings.articles, services.program);
    }
}

// Needed before the first sale too, since the constructor hands the ledger no settings. Clearing
// the flag lets a voucher layout that is still off the paper be told once more.
void CheckoutCashier::reload()
{
    m_ledger.load(m_settings);
    m_toldAboutLayout = false;
}

void CheckoutCashier::offerUnprintedFromLastRun()
{
    if (m_followUp)
        m_followUp->offerFromLastRun();
}

namespace {
CheckoutOutcome withoutPrinter()
{
    CheckoutOutcome outcome;
    outcome.problems << QStringLiteral("Die Kasse hat keinen Drucker.");
    return outcome;
}
} // namespace

CheckoutOutcome CheckoutCashier::complete(const OpenOrder& order, bool receiptSwitch)
{
    // The job state asked for after the sale must belong to this sale; a job left over from an
    // earlier one would set or clear the notice wrongly.
    if (m_devices)
        m_devices->forgetLastJob();
    CheckoutOutcome outcome =
        m_checkout ? m_checkout->complete(order, m_settings, receiptSwitch) : withoutPrinter();
    report(outcome, true);
    warnOnceAboutVoucherLayout();
    warnOnceAboutReceiptWidth();
    tellOnceWherePdfsGo();
    noticeWhetherPrinterHoldsJobs();
    return outcome;
}

CheckoutOutcome CheckoutCashier::receiptOnly(const OpenOrder& order)
{
    if (m_devices)
        m_devices->forgetLastJob();
    CheckoutOutcome outcome =
        m_checkout ? m_checkout->receiptOnly(order, m_settings) : withoutPrinter();
    // Passed on as not booked, so that the follow-up can tell this print from a sale.
    report(outcome, false);
    warnOnceAboutReceiptWidth();
    tellOnceWherePdfsGo();
    noticeWhetherPrinterHoldsJobs();
    return outcome;
}

void CheckoutCashier::openDrawer()
{
    if (!m_devices)
        return;
    if (const auto job = m_devices->openDrawer(); job && !job->ok)
        m_messages.warn(CashDrawer::failureText(*job));
}

void CheckoutCashier::tellOnceWherePdfsGo()
{
    // The flag is set only once there is a folder to name, so sales before that do not use up the
    // message. reload() leaves it alone.
    if (m_toldAboutPdfs || !m_devices || m_devices->savedPdfFolder().isEmpty())
        return;
    m_toldAboutPdfs = true;
    m_messages.inform(
        QStringLiteral("Es ist kein Drucker eingerichtet.\n\nBons und Quittungen werden als "
                       "PDF-Dateien in diesem Ordner gespeichert:\n%1")
            .arg(QDir::toNativeSeparators(m_devices->savedPdfFolder())));
}

void CheckoutCashier::noticeWhetherPrinterHoldsJobs()
{
    if (!m_devices)
        return;
    const PrintJobState state = m_devices->lastJobState();
    // A sale that printed nothing says nothing about the printer.
    if (state == PrintJobState::Unknown)
        return;
    // A held job waits like one on a stopped printer: neither comes out by itself. A job
    // that was cancelled or aborted is named, with the offer to print it again, once all
    // jobs of its sale are done (PrintFollowUp), which also clears this notice once a job
    // has printed.
    if (state != PrintJobState::Stopped && state != PrintJobState::Held) {
        // Takes back the notice of an earlier sale; an unknown state has returned above and leaves
        // it standing.
        m_messages.clearNotice(PrintFollowUp::kPrinterHolds);
        return;
    }
    m_messages.setNotice(
        PrintFollowUp::kPrinterHolds,
        QStringLiteral("Der Drucker druckt nicht: der letzte Beleg %1. Bitte Papier und "
                       "Drucker pr\u00FCfen. Die Belege warten in der Warteschlange und kommen "
                       "heraus, sobald der Drucker wieder l\u00E4uft.")
            .arg(PrintJobStates::germanText(state)));
}

void CheckoutCashier::report(const CheckoutOutcome& outcome, bool booked)
{
    // Everything found goes into one box, with blank lines between the parts. An outcome that is
    // not booked but has no problem text opens no box.
    QStringList parts;
    using S = CheckoutOutcome::Status;
    if (outcome.status == S::NotBooked && !outcome.problems.isEmpty())
        parts << QStringLiteral("Der Verkauf wurde NICHT gebucht. Die Bestellung bleibt stehen.");
    if (outcome.status == S::PartlyBooked) {
        QStringList left;
        // Slots count from 1, the array from 0: notBooked[2] = 4 lists 4 units under the name of
        // article 3. Number and name go into one arg() call, which replaces in a single pass, so a
        // "%1" inside an article name is shown as it is.
        for (int n = 1; n <= ArticleTable::kSlots; ++n)
            if (outcome.notBooked[n - 1] > 0)
                left << QStringLiteral("%1 \u00D7 %2")
                            .arg(QString::number(outcome.notBooked[n - 1]),
                                 m_settings.articles[n].name);
        parts << QStringLiteral("Nur ein Teil der Bestellung wurde gebucht (%1 St\u00FCck, %2).\n"
                                "Nicht gebucht und weiter in der Bestellung: %3")
                     .arg(QString::number(outcome.bookedUnits), outcome.bookedTotalText,
                          left.join(QStringLiteral(", ")));
    }
    parts << outcome.problems;
    if (!parts.isEmpty())
        m_messages.warn(parts.join(QStringLiteral("\n\n")));
    // Runs after a refused sale as well; the outcome tells the follow-up what happened.
    if (m_followUp)
        m_followUp->afterPrinting(outcome, booked);
}

void CheckoutCashier::warnOnceAboutVoucherLayout()
{
    if (m_devices)
        warnOnceOffPaper(m_toldAboutLayout, m_devices->voucherOffPaper(),
                         QStringLiteral("Die Einstellungen f\u00FCr den Bon setzen Folgendes ganz "
                                        "oder teilweise neben das Papier; es fehlt auf den Bons "
                                        "oder ist abgeschnitten:\n  %1\n\n"
                                        "Bitte die Positionen in den Einstellungen berichtigen."));
}

void CheckoutCashier::warnOnceAboutReceiptWidth()
{
    if (m_devices)
        warnOnceOffPaper(m_toldAboutReceipt, m_devices->receiptOffPaper(),
                         QStringLiteral("Auf der Quittung steht Folgendes ganz oder teilweise "
                                        "neben dem Papier; es fehlt oder ist abgeschnitten:\n  "
                                        "%1\n\nBitte die Artikelnamen in den Einstellungen "
                                        "k\u00FCrzen."));
}

// A layout that does not fit the paper stays so until the settings change: told once.
void CheckoutCashier::warnOnceOffPaper(bool& told, const QStringList& offPaper, const QString& text)
{
    // An empty list does not use up the warning, so a later print that goes off the paper is still
    // told.
    if (told || offPaper.isEmpty())
        return;
    told = true;
    m_messages.warn(text.arg(offPaper.join(QStringLiteral("\n  "))));
}
