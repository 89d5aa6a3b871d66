/*
 * Converts between bytes and UTF-16 one unit at a time with the single table kHigh, which decode()
 * indexes by byte and encode() searches for the character; outside 0x80..0x9F byte and code point
 * are equal.
 */
#include "base/os/Windows1252.h"

#include <array>

namespace Windows1252 {
namespace {
// Code points of the bytes 0x80..0x9F; 0 marks the five undefined bytes, which are
// passed through as the C1 control of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decode(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (char ch : bytes) {
        // char may be signed; without the cast 0xE4 would turn negative and give a wrong code
        // point.
        const auto b = static_cast<unsigned char>(ch);
        char16_t cp = b;
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            cp = kHigh[b - 0x80];
        *dst++ = QChar(cp);
    }
    return out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            // U+20AC matches entry 0 and becomes 0x80; U+0081 meets the zero in entry 1 and
            // becomes 0x81 again, the reverse of decode().
            if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}
} // namespace Windows1252
