/*
 * Turns the stored texts of opening cash and takings into three display strings and a list of
 * German problem sentences. compute() parses both texts, formats what it can and leaves the error
 * word where a figure has no basis. problemNote() joins the sentences into one note that explains
 * that word.
 */
#include "sale/CashFigures.h"

#include "platform/Regional.h"

QString CashFigures::notComputable()
{
    return QStringLiteral("Fehler");
}

namespace {
using Regional::Currency;

// A stored text as a message quotes it: short enough for one line.
QString quoted(const QString& text)
{
    constexpr qsizetype kShown = 20;
    const QString shown = text.size() > kShown ? text.left(kShown) + u'\u2026' : text;
    return u'\u201E' + shown + u'\u201C';
}

QString notAnAmount(const QString& figure, const QString& key, const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1: %2 ist leer.").arg(figure, key);
    // The three-argument arg() fills all places in one pass, so a stored text that itself contains
    // %1 is shown as it is.
    return QStringLiteral("%1: %2 %3 ist kein Betrag.").arg(figure, key, quoted(text));
}

QString money(Currency amount)
{
    return Regional::formatMoney(amount.toDouble());
}
} // namespace

CashFigures CashFigures::compute(const QString& openingCashText, const QString& takingsText)
{
    CashFigures f;
    const std::optional<Currency> opening = Currency::fromText(openingCashText);
    const std::optional<Currency> takings = Currency::fromText(takingsText);
    if (!opening)
        f.problems << notAnAmount(QStringLiteral("Anfangsbestand"), QStringLiteral("KBest"),
                                  openingCashText);
    if (!takings)
        f.problems << notAnAmount(QStringLiteral("Umsatz"), QStringLiteral("KSumme"), takingsText);
    f.openingCash = opening ? money(*opening) : notComputable();
    f.takings = takings ? money(*takings) : notComputable();
    f.cashBalance = notComputable();
    // One readable text still shows its own amount, while the balance, which needs both, keeps the
    // error word.
    if (!opening || !takings)
        return f;
    const std::optional<Currency> balance = takings->plus(*opening);
    if (!balance) {
        f.problems << QStringLiteral("Kassenstand: KSumme + KBest ist zu gro\u00DF.");
        return f;
    }
    f.cashBalance = money(*balance);
    // The takings as the balance shows them, less the opening cash: what the cash box
    // must hold beyond its opening cash, to the cent of the shown balance.
    const double shownBalance = Regional::toNumberOr0(f.cashBalance);
    // KBest 100 and KSumme 1134,50 show a balance of 1.234,50 €; read back, less 100, that gives
    // takings of 1.134,50 €.
    f.takings = Regional::formatMoney(shownBalance - opening->toDouble());
    return f;
}

QString CashFigures::problemNote(const QStringList& problems)
{
    if (problems.isEmpty())
        return QString();
    // arg() runs before the problems are appended, so a %1 inside a quoted stored text is not
    // replaced.
    return QStringLiteral("\u201E%1\u201C steht f\u00FCr nicht berechenbar. ")
               .arg(notComputable()) +
           problems.join(u' ');
}
