#pragma once

#include "base/settings/StoredValue.h"

#include <QString>
#include <QStringList>

// The three cash figures of the sales period, as the cash information, its printed report
// and the info window show them, each in the money format ("1.234,50 €"):
// - opening cash (Anfangsbestand): KBest, to the cent;
// - takings (Umsatz): KSumme, to the cent;
// - cash balance (Kassenstand): the two as shown, added.
// Each stored amount is rounded to the cent once, before anything is added, so that the
// takings always equal KSumme to the cent and the three figures add up as they are shown,
// also when the stored amounts carry digits below the cent (KSumme=1,2345 and
// KBest=0,0049 show 0,00 + 1,23 = 1,23).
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

    // From KBest and KSumme as stored.
    static CashFigures compute(const StoredAmount& openingCash, const StoredAmount& takings);
    // The note a window shows under its figures for these problems; empty when none.
    static QString problemNote(const QStringList& problems);
};
