#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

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

// Records what was shown and answers from queues (Yes and empty texts when they run dry).
class RecordingUserPrompts final : public UserPrompts
{
public:
    struct Shown
    {
        QString kind;
        QString title;
        QString text;
    };
    void inform(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({QStringLiteral("inform"), title, text});
    }
    void warn(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({QStringLiteral("warn"), title, text});
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({QStringLiteral("ask"), title, text});
        return popYesNo();
    }
    void notice(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({QStringLiteral("notice"), title, text});
    }
    bool askYesNoPlain(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({QStringLiteral("askPlain"), title, text});
        return popYesNo();
    }
    QString input(QWidget*, const QString& title, const QString& prompt, const QString&) override
    {
        shown.push_back({QStringLiteral("input"), title, prompt});
        return popText();
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return popText(); }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return popText(); }
    QString chooseFolder(QWidget*, const QString& title, const QString& folder) override
    {
        shown.push_back({QStringLiteral("folder"), title, folder});
        return popText();
    }
    // Each modal window goes to the next answer, which may work the window's controls
    // and returns its result code; without answers a window is closed at once (0).
    int showModal(QDialog& dialog) override
    {
        ++modalCount;
        if (modalAnswers.empty())
            return 0;
        const auto answer = std::move(modalAnswers.front());
        modalAnswers.pop_front();
        return answer(dialog);
    }
    std::optional<std::uint32_t> chooseColor(QWidget*, std::uint32_t) override
    {
        shown.push_back({QStringLiteral("color"), QString(), QString()});
        if (colorAnswers.empty())
            return std::nullopt;
        const auto a = colorAnswers.front();
        colorAnswers.pop_front();
        return a;
    }

    // How many were shown of one kind ("inform", "warn", "ask", ...), and all their texts.
    int count(const QString& kind) const
    {
        int n = 0;
        for (const Shown& s : shown)
            n += s.kind == kind ? 1 : 0;
        return n;
    }
    QString texts() const
    {
        QStringList all;
        for (const Shown& s : shown)
            all << s.kind + u':' + s.text;
        return all.join(QStringLiteral("\n---\n"));
    }

    std::vector<Shown> shown;
    // Runs before a Yes/No question is answered: a moment for a test to act (bring the
    // printer back) as the cashier would before pressing "Ja".
    std::function<void()> beforeAnswer;
    std::deque<bool> yesNoAnswers;
    std::deque<QString> textAnswers;
    std::deque<std::function<int(QDialog&)>> modalAnswers;
    std::deque<std::optional<std::uint32_t>> colorAnswers;
    int modalCount = 0;

private:
    bool popYesNo()
    {
        if (beforeAnswer)
            beforeAnswer();
        if (yesNoAnswers.empty())
            return true;
        const bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    QString popText()
    {
        if (textAnswers.empty())
            return QString();
        QString t = textAnswers.front();
        textAnswers.pop_front();
        return t;
    }
};
