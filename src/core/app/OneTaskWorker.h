#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that runs one task at a time for an object of the screen's thread
// (asking the print system, reading the order folder), so that nothing slow holds up the
// screen. The task runs on the worker; what it returns runs back on this object's thread,
// by its event loop. Task and result pass under a mutex, so the hand-over is ordered for
// any tool that checks threads (ThreadSanitizer), not only inside Qt.
class OneTaskWorker : public QObject
{
public:
    // What a task leaves to be done on the owner's thread (may be empty).
    using Done = std::function<void()>;
    using Task = std::function<Done()>;

    OneTaskWorker();
    // Waits for a task at work (as long as it takes: tasks bound their waits); its result
    // is dropped.
    ~OneTaskWorker() override;

    // Starts `task` on the worker; false, doing nothing, while the last one is not done
    // (its result not yet taken in).
    bool start(Task task);
    bool busy() const { return m_busy; }

protected:
    // The result is taken in (an event this object posts to itself).
    void customEvent(QEvent* event) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Task m_task;
    Done m_done;
    // The event that brings the result in, made on the owner's thread with the task, so
    // that only Qt touches it on the worker.
    QEvent* m_resultEvent = nullptr;
    bool m_stop = false;
    // On the owner's thread only: from start() until its result is taken in.
    bool m_busy = false;
    std::thread m_thread;
};
