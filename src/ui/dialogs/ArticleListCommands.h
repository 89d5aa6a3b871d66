#pragma once

#include "base/settings/RegisterFile.h"
#include "base/settings/SettingsEntry.h"
#include "core/settings/ArticleList.h"
#include "core/settings/ButtonColors.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class UserPrompts;

// What the buttons "Artikel speichern" and "Artikel laden" of the settings dialog do.
// The dialog hands in its 36 name and price fields and the main window's key colours by
// value and gets the loaded list back; the key colours reach the main window through a
// callback, so that neither window needs the other's header.
class ArticleListCommands
{
public:
    using ApplyKeyColors = std::function<void(const ButtonColors::KeyColors&)>;

    static const QString kFilter;
    static const QString kLoadNotice;
    static const QString kLoadNoticeTitle;

    ArticleListCommands(RegisterFile settings, UserPrompts& prompts, QWidget* parent = nullptr);

    // The folder the file dialogs open in: "Artikellisten" beside the program.
    QString folder() const;

    // Asks for a file name and writes the list: names and prices as on screen (saved or
    // not), colours of the keys. A name typed without extension is used as it is. True
    // when the list was written; a failure is told and leaves any old file intact.
    bool ArtikelSave_Click(const ArticleList& onScreen);

    // Tells that loading resets the counters, asks for a file and reads it. Only when a
    // whole list was read: its colours go onto the keys through `applyToKeys`, and the
    // colours and the counter reset (KBest, KSumme, TZ1..TZ36 = "0") are stored in one
    // atomic write. Returns the list for the name and price fields (the dialog then also
    // shows "0" as opening cash and takings); nullopt when nothing was loaded and nothing
    // reset (cancelled, or a file that is not a list, which is told).
    // `counterReset`: the keys the reset writes (empty: the counter reset alone).
    std::optional<ArticleList> ArtikelLoad_Click(const ButtonColors::KeyColors& keyColors,
                                                 const ApplyKeyColors& applyToKeys,
                                                 std::vector<SettingsEntry> counterReset = {});

private:
    RegisterFile m_settings;
    UserPrompts& m_prompts;
    QWidget* m_parent;
};
