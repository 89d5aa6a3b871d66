#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Decodes a form body sent as application/x-www-form-urlencoded ("a5=2&platz=Tisch+4").
// Written here (a few lines) so that its limits are ours: nullopt for a bad "%" escape,
// more than `maxFields` fields or a body longer than kMaxBodyBytes. "+" is a blank, the
// bytes are UTF-8 (invalid sequences become U+FFFD). Empty pieces ("a=1&&b=2") are skipped.
namespace FormDecoding {

inline constexpr qsizetype kMaxBodyBytes = 16 * 1024;

struct Field
{
    QString name;
    QString value;
};

std::optional<QList<Field>> decode(QByteArrayView body, int maxFields);

// Percent-decodes one name or value; nullopt for a "%" not followed by two hex digits.
std::optional<QString> decodeComponent(QByteArrayView component);

} // namespace FormDecoding
