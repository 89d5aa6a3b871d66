/*
 * Puts together German display texts on each call; only the caption depends on an argument, the
 * version text appended directly after "V".
 */
#include "core/dialogs/AboutTexts.h"

QString AboutTexts::splashCaption(const ProgramInfo& program)
{
    return QStringLiteral("Tovi-Kasse V") + program.versionText();
}

QString AboutTexts::makerText()
{
    return QStringLiteral("Wendrich\nKassen f\u00FCr Feste");
}

QString AboutTexts::webSentence()
{
    return QStringLiteral("F\u00FCr weiter Informationen besuchen Sie uns auf unserer Webseite "
                          "unter ") +
           kWebAddress;
}
