#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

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
    // The edited text, or the empty text when cancelled.
    virtual QString input(QWidget* parent, const QString& title, const QString& prompt,
                          const QString& preset) = 0;
    // `filter` pairs a description and a pattern, all joined by "|". Empty on cancel.
    virtual QString openFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
};

// Qt's own dialogs (German through Qt's translations).
class QtUserPrompts final : public UserPrompts
{
public:
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString input(QWidget* parent, const QString& title, const QString& prompt,
                  const QString& preset) override;
    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& folder, const QString& filter) override;

    // Turns "Text (*.txt)|*.txt|Alle|*.*" into Qt's "Text (*.txt) (*.txt);;Alle (*.*)".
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
        if (yesNoAnswers.empty())
            return true;
        const bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    QString input(QWidget*, const QString& title, const QString& prompt, const QString&) override
    {
        shown.push_back({QStringLiteral("input"), title, prompt});
        return popText();
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return popText(); }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return popText(); }

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers;
    std::deque<QString> textAnswers;

private:
    QString popText()
    {
        if (textAnswers.empty())
            return QString();
        QString t = textAnswers.front();
        textAnswers.pop_front();
        return t;
    }
};
