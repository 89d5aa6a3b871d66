/*
 * Replaces line breaks during validation and recomputes the cursor from the text before it, since
 * CR LF shrinks to one blank.
 */
#include "core/dialogs/SingleLineValidator.h"

#include "base/settings/IniDocument.h"

QValidator::State SingleLineValidator::validate(QString& input, int& pos) const
{
    if (input.contains(u'\r') || input.contains(u'\n')) {
        pos = int(IniDocument::singleLine(input.left(pos)).size());
        input = IniDocument::singleLine(input);
    }
    return Acceptable;
}
