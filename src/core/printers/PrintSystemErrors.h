#pragma once

#include <QString>

// What the print system (CUPS) says when it refuses a job, turned into German for the
// cashier. CUPS words its messages in English; they are kept, but only as a detail at the
// end of the message, for whoever looks after the printer.
namespace PrintSystemErrors {

enum class Reason {
    NotAccepting,  // the queue rejects jobs (cupsreject)
    NoSuchPrinter, // no queue of that name
    Stopped,       // the queue is stopped or deactivated
    NotRunning,    // the print system cannot be reached
    NoAnswer,      // the print system takes the connection but does not answer in time
    NotAllowed,    // this user may not print there
    Other,
};

// By the IPP status where it is telling; by the print system's own message where the
// status is a general one (the same refusal comes with different statuses).
Reason reasonOf(int ippStatus, const QString& systemMessage);

// One German sentence naming the printer.
QString germanText(Reason reason, const QString& printer);

// "\n\nMeldung des Drucksystems: ..." for the end of a message; empty without a message.
QString detail(const QString& systemMessage);

} // namespace PrintSystemErrors
