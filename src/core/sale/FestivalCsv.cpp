/*
 * Writes a festival evaluation as one CSV document with several tables below each other. A head
 * with the creation time, days and number of problems comes first, then registers, articles,
 * hours, day closes and problems, separated by blank lines. The section functions append to one
 * shared row buffer, so their call order is the order in the document. Free text is escaped before
 * it reaches the buffer, which only joins fields and encodes the whole at the end.
 */
#include "core/sale/FestivalCsv.h"

#include "base/os/Regional.h"
#include "core/sale/FestivalEvaluation.h"

#include <QDir>
#include <QStringList>

namespace {

QString text(QString field)
{
    // Spreadsheet programs may take a field with one of these first characters for a formula; the
    // apostrophe marks it as text. This must come before the quoting, which would put a quotation
    // mark in front and hide the character tested.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(u'\'');
    if (field.contains(u';') || field.contains(u'"') || field.contains(u'\n') ||
        field.contains(u'\r')) {
        // Inner marks are doubled before the outer ones are added, or the outer ones would be
        // doubled too. The name =A;B ends up as "'=A;B". Line breaks are kept inside the quotes.
        field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        field = u'"' + field + u'"';
    }
    return field;
}

QString dateTime(const QDateTime& when)
{
    // An invalid time, such as that of a sale that never took place, leaves the field empty.
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

QString voucher(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : QString();
}

// Collects the rows as text. It does not escape anything, so a separator in an unescaped field
// would shift the columns after it.
class Rows
{
public:
    // Fields given here are already safe (numbers, dates, or passed through text()).
    void row(const QStringList& fields) { m_out += fields.join(u';') + QStringLiteral("\r\n"); }
    void blank() { m_out += QStringLiteral("\r\n"); }
    QByteArray bytes() const { return QByteArrayLiteral("\xEF\xBB\xBF") + m_out.toUtf8(); }

private:
    QString m_out;
};

void registers(Rows& out, const FestivalEvaluation& evaluation)
{
    out.row({QStringLiteral("Kassen")});
    out.row({QStringLiteral("Kasse"), QStringLiteral("Ordner"), QStringLiteral("Einheiten"),
             QStringLiteral("Umsatz"), QStringLiteral("Erster Verkauf"),
             QStringLiteral("Letzter Verkauf"), QStringLiteral("Tage"), QStringLiteral("Bons von"),
             QStringLiteral("Bons bis"), QStringLiteral("Bons Herkunft")});
    for (const auto& reg : evaluation.registers()) {
        QStringList days;
        for (const QDate& day : reg.days)
            days << Regional::shortDate(day);
        // Counts and amounts bypass text(), which would put an apostrophe before a leading minus
        // and turn the number into text.
        out.row({text(reg.name), text(QDir::toNativeSeparators(reg.folder)),
                 QString::number(reg.units), FestivalEvaluation::amountText(reg.amount),
                 dateTime(reg.firstSale), dateTime(reg.lastSale), text(days.join(u' ')),
                 voucher(reg.firstVoucher), voucher(reg.lastVoucher), text(reg.voucherNote)});
    }
    // The empty field stands in the folder column, so that units and amount line up with the
    // columns above.
    out.row({QStringLiteral("Gesamt"),
             {},
             QString::number(evaluation.units()),
             FestivalEvaluation::amountText(evaluation.amount())});
}

// Writes two tables: the sums over all registers, then the same figures per register with the
// register name in front. An article sold at several prices stays on one row, its prices joined by
// slashes.
void articles(Rows& out, const FestivalEvaluation& evaluation)
{
    out.row({QStringLiteral("Artikel aller Kassen")});
    out.row({QStringLiteral("Artikel"), QStringLiteral("Einheiten"), QStringLiteral("Betrag"),
             QStringLiteral("Verkauft zu")});
    for (const auto& sum : evaluation.articles())
        out.row({text(sum.name), QString::number(sum.units),
                 FestivalEvaluation::amountText(sum.amount),
                 text(sum.prices.join(QStringLiteral(" / ")))});
    out.blank();
    out.row({QStringLiteral("Artikel je Kasse")});
    out.row({QStringLiteral("Kasse"), QStringLiteral("Artikel"), QStringLiteral("Einheiten"),
             QStringLiteral("Betrag"), QStringLiteral("Verkauft zu")});
    for (const auto& reg : evaluation.registers())
        for (const auto& sum : reg.articles)
            out.row({text(reg.name), text(sum.name), QString::number(sum.units),
                     FestivalEvaluation::amountText(sum.amount),
                     text(sum.prices.join(QStringLiteral(" / ")))});
}

void hours(Rows& out, const FestivalEvaluation& evaluation)
{
    out.row({QStringLiteral("Einheiten je Stunde")});
    QStringList heading{QStringLiteral("Tag"), QStringLiteral("Stunde")};
    for (const auto& reg : evaluation.registers())
        heading << text(reg.name);
    heading << QStringLiteral("Alle Kassen");
    out.row(heading);
    for (const QDate& day : evaluation.days()) {
        // One row of hourly counts per register. The fields are appended in this order under
        // headings taken from registers(), so both must list the registers in the same order.
        const auto rows = evaluation.hours(day);
        for (int hour = 0; hour < FestivalEvaluation::kHours; ++hour) {
            qint64 total = 0;
            QStringList fields{Regional::shortDate(day),
                               QStringLiteral("%1:00").arg(hour, 2, 10, QChar(u'0'))};
            for (const auto& row : rows) {
                fields << QString::number(row[size_t(hour)]);
                total += row[size_t(hour)];
            }
            // Hours in which nothing was sold are left out. With two registers selling 3 and 2
            // units from nine o'clock, the row holds the day, 09:00, 3, 2 and the total 5.
            if (total == 0)
                continue;
            fields << QString::number(total);
            out.row(fields);
        }
    }
}

void closes(Rows& out, const FestivalEvaluation& evaluation)
{
    out.row({QStringLiteral("Tagesabschl\u00FCsse")});
    out.row({QStringLiteral("Kasse"), QStringLiteral("Abschluss"), QStringLiteral("Von"),
             QStringLiteral("Bis"), QStringLiteral("Bons von"), QStringLiteral("Bons bis")});
    // A register without closes adds no row here.
    for (const auto& reg : evaluation.registers())
        for (const auto& close : reg.closes)
            out.row({text(reg.name), QString::number(close.number), text(close.from),
                     text(close.to), voucher(close.firstVoucher), voucher(close.lastVoucher)});
}

void problems(Rows& out, const FestivalEvaluation& evaluation)
{
    out.row({QStringLiteral("Hinweise (nicht mitgez\u00E4hlt)")});
    out.row({QStringLiteral("Art"), QStringLiteral("Datei oder Ordner"), QStringLiteral("Zeile"),
             QStringLiteral("Grund")});
    // A line number of 0 or less leaves the field empty, as for an entry that concerns a whole
    // file or folder.
    for (const auto& problem : evaluation.problems())
        out.row({text(problem.kind), text(QDir::toNativeSeparators(problem.file)),
                 problem.line > 0 ? QString::number(problem.line) : QString(), text(problem.why)});
}

} // namespace

namespace FestivalCsv {

QByteArray bytes(const FestivalEvaluation& evaluation, const QDateTime& made)
{
    Rows out;
    out.row({QStringLiteral("Festival-Auswertung")});
    out.row({QStringLiteral("Erstellt"), dateTime(made)});
    const auto& days = evaluation.days();
    QStringList dayRow{QStringLiteral("Tage")};
    for (const QDate& day : days)
        dayRow << Regional::shortDate(day);
    out.row(dayRow);
    // The number of problems stands at the top because the list itself comes last and is easily
    // missed.
    out.row({QStringLiteral("Hinweise"), QString::number(evaluation.problems().size())});
    // The sections do not end with a blank line themselves; the separators are all set here.
    out.blank();
    registers(out, evaluation);
    out.blank();
    articles(out, evaluation);
    out.blank();
    hours(out, evaluation);
    out.blank();
    closes(out, evaluation);
    out.blank();
    problems(out, evaluation);
    return out.bytes();
}

} // namespace FestivalCsv
