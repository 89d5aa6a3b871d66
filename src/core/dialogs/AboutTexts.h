#pragma once

#include "base/os/ProgramInfo.h"

#include <QString>

// The texts of the splash window and the info dialog.
namespace AboutTexts {
// The maker's web page, shown and opened by the info dialog.
inline const QString kWebAddress = QStringLiteral("https://www.tovi-kasse.de");

// "Tovi-Kasse V2.3.91": no blank between "V" and the version.
QString splashCaption(const ProgramInfo& program);
// The maker, under the caption of the splash window.
QString makerText();
// The info dialog's link sentence, ending in the web address.
QString webSentence();
} // namespace AboutTexts
