#pragma once

#include "core/windowing/UserPrompts.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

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
