/*
 * Decides whether decoded form fields make a valid order for the given menu. check() first looks
 * for the menu fingerprint: if it differs from the current one, a lenient pass keeps what still
 * fits, otherwise a strict pass stops at the first problem. The helpers above it read single
 * values, and nothing is shared between calls.
 */
#include "webserver/OrderForm.h"

#include "webserver/WebMenu.h"

#include <QSet>
#include <algorithm>

namespace {

// "0" to "99" without sign, blank or leading zeros beyond one digit; empty is 0.
bool readQuantity(const QString& text, int& quantity, OrderProblem& problem)
{
    if (text.isEmpty()) {
        quantity = 0;
        return true;
    }
    // The length limit keeps toInt() from overflowing: 100 to 999999 are reported as TooManyOfOne,
    // while 1234567 and -1 are BadQuantity.
    const bool digitsOnly = text.size() <= 6 && std::all_of(text.begin(), text.end(), [](QChar c) {
                                return c >= u'0' && c <= u'9';
                            });
    if (!digitsOnly) {
        problem = OrderProblem::BadQuantity;
        return false;
    }
    quantity = text.toInt();
    if (quantity > OrderForm::kMaxPerArticle) {
        problem = OrderProblem::TooManyOfOne;
        return false;
    }
    return true;
}

// Accepts 1 to 64 ASCII letters, digits, hyphens and underscores; this tests the form of a token,
// not whether it was issued.
bool isTokenText(const QString& token)
{
    return !token.isEmpty() && token.size() <= OrderForm::kMaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                      (c >= u'A' && c <= u'Z') || c == u'-' || c == u'_';
           });
}

// Slot number of a field "a<slot>" (1..36, no leading zero), or 0.
int slotOfField(const QString& name)
{
    if (name.size() < 2 || name.size() > 3 || name.at(0) != u'a' || name.at(1) == u'0')
        return 0;
    bool ok = false;
    const int slot = name.mid(1).toInt(&ok);
    // Building the name again and comparing catches spellings that toInt() tolerates: a+5 reads as
    // 5, but the name for 5 is a5, so the result is 0. a37 fails the range.
    return ok && slot >= 1 && slot <= 36 && OrderForm::quantityField(slot) == name ? slot : 0;
}

} // namespace

QString OrderForm::cleanText(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    bool blank = false;
    // By code point: a character outside the first plane is a pair of surrogates in UTF-16,
    // which alone would read as unprintable. A lone surrogate comes out as U+FFFD.
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        // Tested before the categories, because tab and line feed are control characters as well
        // and would vanish without leaving a gap. The blank is only noted here and written before
        // the next kept character, which trims both ends.
        if (QChar::isSpace(c)) {
            blank = !cleaned.isEmpty();
            continue;
        }
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate || category == QChar::Other_PrivateUse ||
            category == QChar::Other_NotAssigned)
            continue;
        if (blank)
            cleaned += u' ';
        blank = false;
        cleaned += QStringView(QChar::fromUcs4(c));
    }
    return cleaned;
}

OrderForm OrderForm::check(const QList<FormDecoding::Field>& fields, const WebMenu& menu)
{
    OrderForm form;
    // Looked up ahead of the main pass, since the fields may come in any order and this value
    // decides how the rest are treated.
    for (const FormDecoding::Field& field : fields)
        if (field.name == kMenuField)
            form.menuFingerprint = field.value;
    // From an outdated page: keep what can go onto the new one, drop what cannot.
    if (!form.menuFingerprint.isEmpty() && form.menuFingerprint != menu.fingerprint()) {
        // Nothing fails here: an unreadable quantity or a slot gone from the menu is skipped, and
        // a long place is cut to 40 characters. The lines stay in field order, which is enough for
        // orderPage(), as it looks them up by slot.
        for (const FormDecoding::Field& field : fields) {
            int quantity = 0;
            OrderProblem ignored = OrderProblem::None;
            if (field.name == kPlaceField && field.value.size() <= 4 * kMaxPlaceLength)
                form.place = cleanText(field.value).left(kMaxPlaceLength);
            else if (const int slot = slotOfField(field.name);
                     slot && menu.find(slot) && readQuantity(field.value, quantity, ignored) &&
                     quantity > 0)
                form.lines.append({slot, quantity});
        }
        form.problem = OrderProblem::MenuChanged;
        return form;
    }

    QSet<QString> seen;
    bool placeGiven = false;
    int units = 0;
    // Returns the form as gathered so far, so a place read before the failing field is still in
    // it.
    auto fail = [&form](OrderProblem problem) {
        form.problem = problem;
        return form;
    };
    for (const FormDecoding::Field& field : fields) {
        if (seen.contains(field.name))
            return fail(OrderProblem::Malformed);
        seen.insert(field.name);
        if (field.name == kPlaceField) {
            placeGiven = true;
            // Checked before cleaning, too, so that a huge value costs no work.
            if (field.value.size() > 4 * kMaxPlaceLength)
                return fail(OrderProblem::PlaceTooLong);
            form.place = cleanText(field.value);
            if (form.place.size() > kMaxPlaceLength)
                return fail(OrderProblem::PlaceTooLong);
        } else if (field.name == kTokenField) {
            if (!isTokenText(field.value))
                return fail(OrderProblem::Malformed);
            form.token = field.value;
        } else if (field.name == kMenuField) {
            // Compared above.
        } else if (const int slot = slotOfField(field.name)) {
            int quantity = 0;
            OrderProblem problem = OrderProblem::None;
            if (!readQuantity(field.value, quantity, problem))
                return fail(problem);
            // A slot that is not on the menu is refused even with quantity 0.
            if (!menu.find(slot))
                return fail(OrderProblem::UnknownArticle);
            if (quantity > 0)
                form.lines.append({slot, quantity});
            // Cannot overflow: names are unique by now, so at most 36 slots with 99 each add up to
            // 3564.
            units += quantity;
        } else if (field.name.startsWith(u'a') && field.name.size() <= 4) {
            // Names that look like an article but are no valid slot, such as a40, get the message
            // about articles instead of the general one.
            return fail(OrderProblem::UnknownArticle);
        } else {
            return fail(OrderProblem::Malformed);
        }
    }
    // The order of these checks decides which problem the guest is told when several apply.
    if (units > kMaxUnits)
        return fail(OrderProblem::TooLarge);
    if (form.lines.isEmpty())
        return fail(OrderProblem::NothingChosen);
    if (!placeGiven || form.place.isEmpty())
        return fail(OrderProblem::PlaceMissing);
    std::sort(form.lines.begin(), form.lines.end(),
              [](const OrderLine& a, const OrderLine& b) { return a.slot < b.slot; });
    return form;
}
