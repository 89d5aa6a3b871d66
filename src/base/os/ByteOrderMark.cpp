/*
 * Picks a text's encoding in a fixed order: a leading mark decides first, then a strict UTF-8
 * trial, and Windows-1252 takes what is left, since it gives a character for each byte and so
 * cannot fail.
 */
#include "base/os/ByteOrderMark.h"

#include "base/os/Windows1252.h"

#include <QStringDecoder>
#include <algorithm>

namespace ByteOrderMark {

QString decode(const QByteArray& bytes)
{
    struct Mark
    {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    static constexpr Mark marks[] = {
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
        {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
    };
    for (const Mark& mark : marks) {
        if (!bytes.startsWith(mark.bytes))
            continue;
        const QByteArrayView rest = QByteArrayView(bytes).sliced(mark.bytes.size());
        QStringDecoder decoder(mark.encoding, QStringDecoder::Flag::Stateless);
        // Storing the result in a QString forces the lazy decoding, so hasError() must come after
        // it.
        QString text = decoder.decode(rest);
        if (!decoder.hasError())
            return text;
        return Windows1252::decode(rest.toByteArray());
    }
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // Stateless makes a sequence cut off at the end an error: a text ending in the single byte
        // C3 goes to Windows-1252.
        QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return Windows1252::decode(bytes);
}

} // namespace ByteOrderMark
