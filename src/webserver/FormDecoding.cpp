/*
 * Turns a form body into name and value pairs, or into nothing at all if one part is malformed or
 * a limit is exceeded. decode cuts the raw bytes at "&" and "=" first and only then has
 * decodeComponent resolve the escapes, so an escaped "%26" or "%3D" stays part of its value.
 */
#include "webserver/FormDecoding.h"

#include <QByteArray>

namespace FormDecoding {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<QString> decodeComponent(QByteArrayView component)
{
    QByteArray bytes;
    bytes.reserve(component.size());
    for (qsizetype i = 0; i < component.size(); ++i) {
        const char c = component[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Both digits must lie within the component: "%4" at the end is refused here, before
            // the reads below could run past it.
            if (i + 2 >= component.size())
                return std::nullopt;
            const int high = hexValue(component[i + 1]);
            const int low = hexValue(component[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Converted only once all bytes are collected, since one character may span several escapes:
    // "%C3%A4" gives two bytes but one "ä".
    return QString::fromUtf8(bytes);
}

std::optional<QList<Field>> decode(QByteArrayView body, int maxFields)
{
    if (body.size() > kMaxBodyBytes)
        return std::nullopt;
    QList<Field> fields;
    qsizetype start = 0;
    // A start equal to the size gives one last empty piece, which is skipped; after it, start is
    // size + 1 and the loop ends.
    while (start <= body.size()) {
        qsizetype end = body.indexOf('&', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView piece = body.sliced(start, end - start);
        start = end + 1;
        if (piece.isEmpty())
            continue;
        if (fields.size() >= maxFields)
            return std::nullopt;
        // Only the first "=" separates: "a=b=c" gives the value "b=c", and "a" alone gives an
        // empty value.
        const qsizetype equals = piece.indexOf('=');
        const auto name = decodeComponent(equals < 0 ? piece : piece.first(equals));
        const auto value =
            decodeComponent(equals < 0 ? QByteArrayView() : piece.sliced(equals + 1));
        if (!name || !value)
            return std::nullopt;
        fields.append({*name, *value});
    }
    return fields;
}

} // namespace FormDecoding
