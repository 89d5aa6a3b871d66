#pragma once

#include <QString>

// A settings file the register cannot sell from empties the sales screen without a word:
// one that cannot be read, holds no section (empty, or not a settings file at all) or no
// article with a price. The organiser is told at start, with the way out, since the
// register never replaces an existing file itself.
//
// The German message, or the empty text when the file is fine or missing (a missing file
// is written with the first-run values, or its failure told, before this). Asked before
// LoadSettings, whose repair of Rollenbreite adds a section to an empty file.
QString SettingsContentWarning(const QString& iniPath);
