#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Everything the register tells the cashier goes through here; nothing else opens a
// message box on its own.
//
// - A question (or a note to be confirmed) waits in line and is shown as a box once the
//   box before it was answered: boxes never stack, and each answer reaches the question
//   it was given to. A question asked from an answer queues behind those already waiting.
// - A notice that needs no answer (printer stopped, web orders waiting, web server not
//   running) is kept by its cause and shown in the main window's status line for as long
//   as the cause lasts. Setting it again while it stands changes nothing, so an outage is
//   told once however often it is seen; once cleared, the next outage is told again.
//
// Holds no widgets: MessageBoxes shows the questions, the main window the notices.
class CashierMessages : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Inform,   // a note to confirm with OK
        Warn,     // something went wrong: OK
        AskYesNo, // "Ja" or "Nein"
    };
    struct Question
    {
        Kind kind = Kind::Warn;
        QString text;
        // Gets the answer: true for "Ja" (and for OK).
        std::function<void(bool)> answered;
    };
    struct Notice
    {
        QString cause;
        QString text;
    };

    using QObject::QObject;

    // `closed` runs once the cashier has confirmed the box.
    void inform(const QString& text, std::function<void()> closed = nullptr);
    void warn(const QString& text, std::function<void()> closed = nullptr);
    void ask(const QString& text, std::function<void(bool yes)> answered);

    // Questions waiting to be shown, the open one not counted.
    int waiting() const { return int(m_waiting.size()); }
    // A box is open: taken and not yet answered.
    bool isOpen() const { return m_open.has_value(); }
    // Nothing open, nothing waiting.
    bool isIdle() const { return !isOpen() && m_waiting.empty(); }
    // The next question, now open; nullopt while one is open or none waits.
    std::optional<Question> takeNext();
    // The open box was answered: closes it and hands the answer to its question.
    void answer(bool yes);

    // Shows `text` for `cause` until clearNotice(cause). A notice that stands already
    // keeps its place; its text is brought up to date without a new announcement.
    void setNotice(const QString& cause, const QString& text);
    void clearNotice(const QString& cause);
    bool hasNotice(const QString& cause) const;
    // In the order their causes began.
    const std::vector<Notice>& notices() const { return m_notices; }
    // What the status line shows: one line per notice.
    QString statusText() const;
    // How often a notice was announced (a new cause, not a repeat), for the tests.
    int announcements() const { return m_announcements; }

signals:
    // A question joined the line.
    void questionWaiting();
    // The status line's text changed.
    void noticesChanged();

private:
    void enqueue(Kind kind, const QString& text, std::function<void(bool)> answered);

    std::deque<Question> m_waiting;
    std::optional<Question> m_open;
    std::vector<Notice> m_notices;
    int m_announcements = 0;
};
