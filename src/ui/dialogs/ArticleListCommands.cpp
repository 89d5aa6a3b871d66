/*
 * Saves the article list shown on screen to a text file and loads one back, asking for the path
 * through the prompts object. Both commands treat an empty path as a cancelled dialog and end
 * silently. Loading runs in a fixed order: read the whole file, colour the keys, then write
 * colours and counter reset to the register's settings. A cancelled or failed read therefore
 * leaves keys and settings untouched.
 */
#include "ui/dialogs/ArticleListCommands.h"

#include "base/settings/IniWriteError.h"
#include "base/settings/WorkingFolders.h"
#include "core/dialogs/SettingsForm.h"
#include "core/settings/ArticleListFile.h"
#include "core/windowing/UserPrompts.h"
#include "ui/windowing/WindowHelpers.h"

// Label and pattern alternate between the bars; saving and loading share the two entries.
const QString ArticleListCommands::kFilter =
    QStringLiteral("Textdatei (*.txt)|*.txt|alle Dateien (*.*)|*.*");
const QString ArticleListCommands::kLoadNotice = QStringLiteral(
    "Beim laden von Artikellisten werden alle Verkaufsz\u00E4hler zur\u00FCckgesetzt !!!");
const QString ArticleListCommands::kLoadNoticeTitle = QStringLiteral("Wichtiger Hinweis");

ArticleListCommands::ArticleListCommands(RegisterFile settings, UserPrompts& prompts,
                                         QWidget* parent)
    : m_settings(std::move(settings)), m_prompts(prompts), m_parent(parent)
{
}

QString ArticleListCommands::folder() const
{
    return m_settings.program().pathOf(WorkingFolders::kArticleLists);
}

bool ArticleListCommands::ArtikelSave_Click(const ArticleList& onScreen)
{
    const QString path = m_prompts.saveFileName(m_parent, folder(), kFilter);
    if (path.isEmpty())
        return false;
    // The writer returns a value only on failure: the text to show the operator.
    if (const auto problem = ArticleListFile::write(path, onScreen)) {
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), *problem);
        return false;
    }
    return true;
}

std::optional<ArticleList>
ArticleListCommands::ArtikelLoad_Click(const ButtonColors::KeyColors& keyColors,
                                       const ApplyKeyColors& applyToKeys,
                                       std::vector<SettingsEntry> counterReset)
{
    m_prompts.notice(m_parent, kLoadNoticeTitle, kLoadNotice);
    const QString path = m_prompts.openFileName(m_parent, folder(), kFilter);
    if (path.isEmpty())
        return std::nullopt;
    const ArticleListFile::ReadResult read = ArticleListFile::read(path, keyColors);
    if (!read.ok()) {
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(), read.message);
        return std::nullopt;
    }
    // The keys are coloured before the settings are written, so they keep the new colours even if
    // that write fails.
    if (applyToKeys)
        applyToKeys(read.list.colors);
    // Colours and counters in one write: after a power cut either the whole load is in the
    // file or none of it.
    std::vector<SettingsEntry> entries =
        counterReset.empty() ? SettingsForm::counterReset() : std::move(counterReset);
    const auto colors = ButtonColors::entries(read.list.colors);
    entries.insert(entries.end(), colors.begin(), colors.end());
    try {
        m_settings.write(entries);
    } catch (const IniWriteError& e) {
        // A failed write is only told, not treated as a failed load: keys and returned list are
        // new, while the file has not taken the reset. The caller still gets the list, since
        // nullopt stands for nothing loaded.
        m_prompts.warn(m_parent, WindowHelpers::messageTitle(),
                       e.germanMessage() +
                           QStringLiteral("\n\nDie Artikelliste ist geladen, aber die "
                                          "Verkaufsz\u00E4hler wurden NICHT zur\u00FCckgesetzt "
                                          "und die Tastenfarben nicht gespeichert."));
    }
    return read.list;
}
