/*
 * Sorts a refused print job into a Reason and words it in German. The classification runs in three
 * stages: telling IPP statuses first, then phrases in the system's message, and last the general
 * statuses that point to an unreachable scheduler. The resulting Reason goes to germanText
 * together with the printer's name, and detail supplies the original message as a separate ending.
 * The functions keep no state; reasonOf does not produce NoAnswer, so a caller that ran into its
 * own time limit has to choose it.
 */
#include "core/printers/PrintSystemErrors.h"

#include <cups/ipp.h>

namespace PrintSystemErrors {

Reason reasonOf(int ippStatus, const QString& systemMessage)
{
    switch (ipp_status_t(ippStatus)) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return Reason::NotAccepting;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return Reason::NoSuchPrinter;
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return Reason::Stopped;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return Reason::NotAllowed;
    default:
        break;
    }
    // The scheduler's own wording ("Destination \"X\" is not accepting jobs.", "The
    // printer or class does not exist.") also arrives with general statuses.
    const struct
    {
        const char* words;
        Reason reason;
    } wordings[] = {
        {"not accepting jobs", Reason::NotAccepting},
        {"or class does not exist", Reason::NoSuchPrinter},
        {"printer-is-deactivated", Reason::Stopped},
        {"stopped", Reason::Stopped},
        {"paused", Reason::Stopped},
    };
    // The first match wins, so the order of the rows counts: "Printer paused, not accepting jobs"
    // gives NotAccepting, because that row stands before "paused".
    for (const auto& w : wordings)
        if (systemMessage.contains(QLatin1String(w.words), Qt::CaseInsensitive))
            return w.reason;
    // libcups reports a scheduler it cannot reach with these statuses and the system's
    // error text ("Connection refused", "Bad file descriptor").
    switch (ipp_status_t(ippStatus)) {
    // These statuses are looked at after the wordings, since they can also come with a telling
    // message: service unavailable with "Printer stopped" is Stopped, not NotRunning.
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_TIMEOUT:
        return Reason::NotRunning;
    default:
        return Reason::Other;
    }
}

QString germanText(Reason reason, const QString& printer)
{
    switch (reason) {
    case Reason::NotAccepting:
        return QStringLiteral("Der Drucker \u201E%1\u201C nimmt zurzeit keine Druckauftr\u00E4ge "
                              "an (in der Druckerverwaltung abgewiesen).")
            .arg(printer);
    case Reason::NoSuchPrinter:
        return QStringLiteral("Der Drucker \u201E%1\u201C ist im Drucksystem nicht eingerichtet.")
            .arg(printer);
    case Reason::Stopped:
        return QStringLiteral("Der Drucker \u201E%1\u201C ist angehalten.").arg(printer);
    case Reason::NotRunning:
        return QStringLiteral("Das Drucksystem (CUPS) antwortet nicht: Es l\u00E4uft nicht oder "
                              "ist nicht erreichbar.");
    case Reason::NoAnswer:
        return QStringLiteral("Das Drucksystem (CUPS) antwortet nicht: Es ist h\u00E4ngen "
                              "geblieben oder \u00FCberlastet.");
    case Reason::NotAllowed:
        return QStringLiteral("Das Drucksystem l\u00E4sst diesen Benutzer nicht auf \u201E%1\u201C "
                              "drucken.")
            .arg(printer);
    case Reason::Other:
        break;
    }
    return QStringLiteral("Der Drucker \u201E%1\u201C hat den Auftrag nicht angenommen.")
        .arg(printer);
}

QString detail(const QString& systemMessage)
{
    const QString words = systemMessage.trimmed();
    // A message of nothing but white space counts as none, so no label is left standing without
    // words behind it.
    if (words.isEmpty())
        return QString();
    return QStringLiteral("\n\nMeldung des Drucksystems: ") + words;
}

} // namespace PrintSystemErrors
