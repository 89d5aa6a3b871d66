#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The text rules of the change calculator. The amounts live only as texts on the screen:
// the amount due as the main window shows it, the amount given as the cashier typed it.
namespace ChangeCalculation {

// What the change shows before the first computation.
inline const QString kNoChangeYet = QStringLiteral("-,-- \u20AC");

// A given amount that was formatted by the last "OK" ends with the euro sign; the next
// entry key starts a fresh amount instead of appending to it.
QString clearFormattedEntry(const QString& given);

struct Result
{
    QString change; // the change in the money format, negative when the guest gave too little
    QString given;  // the given amount in the money format
};

// Change = given - due, both read with the German rules (grouping dots and a trailing
// " €" accepted). nullopt when either text is no amount (empty, "1,,2", ",", letters):
// the dialog then reminds the cashier instead of showing a wrong result.
std::optional<Result> compute(const QString& given, const QString& due);

} // namespace ChangeCalculation
