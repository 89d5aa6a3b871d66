#pragma once

class QCoreApplication;

// Loads Qt's own German translations so that standard dialogs say "Ja", "Nein" and
// "Abbrechen", and makes German the default locale. False when the files are missing.
bool installGermanTranslations(QCoreApplication& app);
