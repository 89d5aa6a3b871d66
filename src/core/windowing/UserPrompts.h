#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QDialog;
class QWidget;

// The standard dialogs the register asks the cashier through. Behind an interface so
// that tests can answer them without a modal loop.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // True for "Ja".
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // The register's own notes and questions that come without an icon: one OK button,
    // or Yes and No (true for "Ja").
    virtual void notice(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual bool askYesNoPlain(QWidget* parent, const QString& title, const QString& text) = 0;
    // The edited text, or the empty text when cancelled.
    virtual QString input(QWidget* parent, const QString& title, const QString& prompt,
                          const QString& preset) = 0;
    // `filter` pairs a description and a pattern, all joined by "|". Empty on cancel.
    virtual QString openFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // A folder (a drive to copy onto), starting at `folder`. Empty on cancel; prompts that
    // offer no folder chooser answer as cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder)
    {
        (void)parent, (void)title, (void)folder;
        return QString();
    }
    // Shows one of the register's windows modally and returns its result code. Tests
    // answer it synchronously, so nested flows (prompt, dialog, reload) need no timers.
    virtual int showModal(QDialog& dialog) = 0;
    // The system colour chooser, starting at a colour number; nullopt when cancelled.
    virtual std::optional<std::uint32_t> chooseColor(QWidget* parent, std::uint32_t initial) = 0;
};

// Qt's own dialogs (German through Qt's translations). A message box takes no tap or key
// in its first kFreshBoxMs: a finger already on its way to the screen when the box came up
// answers nothing it has not read.
class QtUserPrompts final : public UserPrompts
{
public:
    // About a human's reaction time to something new on the screen.
    static constexpr int kFreshBoxMs = 400;

    void inform(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString input(QWidget* parent, const QString& title, const QString& prompt,
                  const QString& preset) override;
    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    void notice(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNoPlain(QWidget* parent, const QString& title, const QString& text) override;
    int showModal(QDialog& dialog) override;
    std::optional<std::uint32_t> chooseColor(QWidget* parent, std::uint32_t initial) override;

    // Turns "Text (*.txt)|*.txt|Alle|*.*" into Qt's "Text (*.txt);;Alle (*.*)".
    static QString qtFilter(const QString& pipeFilter);
};
