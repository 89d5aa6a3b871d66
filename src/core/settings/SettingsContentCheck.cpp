/*
 * Checks a settings file in stages and returns the German message for the first stage that fails.
 * The order matters: the file must exist, then load, then hold a section, and only then are the
 * article prices looked at. An empty result means there is nothing to tell.
 */
#include "core/settings/SettingsContentCheck.h"

#include "base/os/Files.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"
#include "base/settings/SettingsSchema.h"

#include <QDir>

QString SettingsContentWarning(const QString& iniPath)
{
    if (!Files::fileExists(iniPath))
        return QString();
    // For display only; loading uses the path as it was passed in.
    const QString file = QDir::toNativeSeparators(iniPath);
    const std::optional<IniDocument> doc = SettingsFile::load(iniPath);
    // No document means that loading failed, which differs from a loaded but empty one; this test
    // must come before doc is dereferenced below.
    if (!doc)
        return QStringLiteral("Die Einstellungsdatei\n%1\nkann nicht gelesen werden (keine "
                              "Leseberechtigung?).\n\nDie Kasse zeigt deshalb keine Artikel und "
                              "kann keine Verk\u00E4ufe speichern. Bitte die Berechtigungen der "
                              "Datei pr\u00FCfen.")
            .arg(file);
    if (!doc->hasSections())
        return QStringLiteral("Die Einstellungsdatei\n%1\nenth\u00E4lt keine Abschnitte "
                              "([Tasten], [Auswertung], [General]): Sie ist leer oder keine "
                              "Einstellungsdatei der Kasse.\n\nDie Kasse zeigt deshalb keine "
                              "Artikel. Die Datei wird nicht \u00FCberschrieben; wird sie "
                              "umbenannt, legt die Kasse beim n\u00E4chsten Start eine neue mit "
                              "den Grundeinstellungen an.")
            .arg(file);
    // One slot whose price is not hidden is enough to end the check without a warning, so the last
    // message appears only after all slots were tried.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot)
        if (!ArticleTable::isHiddenPrice(doc->read(SettingsSchema::kArticlePrices.section,
                                                   SettingsSchema::articlePrice(slot))))
            return QString();
    return QStringLiteral("Die Einstellungsdatei\n%1\nenth\u00E4lt keine Artikel: Keine Taste "
                          "hat einen Preis (Abschnitt [Tasten], TP1 bis TP36).\n\nDie Kasse "
                          "zeigt deshalb keine Artikeltasten. Bitte Artikel und Preise "
                          "eintragen.")
        .arg(file);
}
