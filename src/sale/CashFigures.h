#pragma once

#include <QString>
#include <QStringList>

// The three cash figures of the sales period, as the cash information, its printed report
// and the info window show them, each in the money format ("1.234,50 €"):
// - opening cash (Anfangsbestand): KBest;
// - cash balance (Kassenstand): KSumme + KBest;
// - takings (Umsatz): the balance as shown, read back, minus KBest, which is KSumme to
//   the cent.
// A stored value that is not an amount (an empty text included) never counts as 0: the
// figures that depend on it show notComputable() ("Fehler"), and `problems` says which value it
// was, so that the treasurer does not count the cash box against a wrong figure.
struct CashFigures
{
    // Shown instead of an amount that cannot be computed from the stored values.
    static QString notComputable();

    QString openingCash;
    QString cashBalance;
    QString takings;
    // One German sentence per stored value that is not an amount; empty when all are.
    QStringList problems;

    // From the stored texts of KBest and KSumme.
    static CashFigures compute(const QString& openingCashText, const QString& takingsText);
    // The note a window shows under its figures for these problems; empty when none.
    static QString problemNote(const QStringList& problems);
};
