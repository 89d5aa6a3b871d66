/*
 * Runs one task at a time on a worker thread and brings its result back through a posted event.
 * start() hands over the task and a ready-made event under the mutex, run() executes the task with
 * the mutex released, and customEvent() calls the returned function on the object's own thread.
 */
#include "core/app/OneTaskWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace {
const QEvent::Type kResultReady = QEvent::Type(QEvent::registerEventType());
} // namespace

OneTaskWorker::OneTaskWorker() : m_thread([this] { run(); }) {}

OneTaskWorker::~OneTaskWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    delete m_resultEvent; // not posted
}

bool OneTaskWorker::start(Task task)
{
    if (m_busy)
        return false;
    m_busy = true;
    {
        const std::lock_guard lock(m_mutex);
        m_task = std::move(task);
        m_resultEvent = new QEvent(kResultReady);
    }
    m_wake.notify_one();
    return true;
}

void OneTaskWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_task; });
        if (m_stop)
            return;
        Task task = std::move(m_task);
        m_task = nullptr;
        lock.unlock();
        Done done = task();
        // Destroys the task and whatever it captured here on the worker, while the mutex is still
        // free.
        task = nullptr;
        lock.lock();
        m_done = std::move(done);
        // Only a signal crosses with the event; the result is taken under the mutex.
        QCoreApplication::postEvent(this, std::exchange(m_resultEvent, nullptr));
    }
}

void OneTaskWorker::customEvent(QEvent*)
{
    Done done;
    {
        const std::lock_guard lock(m_mutex);
        done = std::move(m_done);
        m_done = nullptr;
    }
    // Cleared before done() is called, so that done() itself can start the next task.
    m_busy = false;
    if (done)
        done();
}
