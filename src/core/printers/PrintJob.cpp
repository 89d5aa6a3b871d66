/*
 * Gives a message the German predicate for a job state; the texts start in lower case and end
 * without a full stop, so that the caller supplies both the subject and the punctuation.
 */
#include "core/printers/PrintJob.h"

QString PrintJobStates::germanText(PrintJobState s)
{
    switch (s) {
    case PrintJobState::Pending:
        return QStringLiteral("wartet auf den Drucker");
    case PrintJobState::Held:
        return QStringLiteral("wird vom Drucker zurückgehalten");
    case PrintJobState::Processing:
        return QStringLiteral("wird gedruckt");
    case PrintJobState::Stopped:
        return QStringLiteral("wartet, weil der Drucker angehalten ist");
    case PrintJobState::Canceled:
        return QStringLiteral("wurde abgebrochen");
    case PrintJobState::Aborted:
        return QStringLiteral("wurde vom Drucksystem verworfen");
    case PrintJobState::Completed:
        return QStringLiteral("wurde gedruckt");
    case PrintJobState::NoAnswer:
        return QStringLiteral("ist unbekannt: Das Drucksystem antwortet nicht");
    // There is no default label, so a compiler that checks enum switches can point out a state
    // added without a text; it would share the sentence below.
    case PrintJobState::Unknown:
        break;
    }
    return QStringLiteral("ist dem Drucksystem nicht bekannt");
}
