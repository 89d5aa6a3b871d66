#pragma once

#include <QString>

// A caption of a button or frame shown as it is: Qt takes "&" as the mark of a shortcut
// key and hides it, so "Grill & Bar" would read "Grill  Bar".
inline QString literalCaption(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
