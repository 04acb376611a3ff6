/*
 * Runs posted tasks in order on one worker thread while the caller keeps posting, holding the
 * total weight of queued and running tasks near a bound. The worker and caller share the queue,
 * weight and flags under one mutex; tasks may hand steps back, which the caller runs inside its
 * next post or finish. finish waits for the worker to end and rethrows a failure.
 */
#include "platform/handoff_thread.h"

namespace quillory {

HandoffThread::HandoffThread(qsizetype maxWeight) : m_maxWeight(maxWeight) {
    m_worker = std::thread([this] { work(); });
}

HandoffThread::~HandoffThread() {
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_workToDo.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void HandoffThread::work() {
    std::unique_lock lock(m_lock);
    for (;;) {
        if (m_tasks.empty() && !m_stopping && !m_finishing) {
            m_workerWaiting = true;
            m_workToDo.wait(lock, [this] { return m_stopping || m_finishing || !m_tasks.empty(); });
            m_workerWaiting = false;
        }
        // Stopping drops any tasks still queued; only finishing runs them all.
        if (m_stopping)
            return;
        if (m_tasks.empty()) {
            m_done = true;
            m_callerWakes.notify_one();
            return;
        }
        auto [task, weight] = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        task = nullptr; // what it holds goes with it, before the caller is told
        lock.lock();
        m_weight -= weight;
        if (failure) {
            m_failure = failure;
            // After a task throws, the rest are dropped and later posts rethrow its exception.
            m_tasks.clear();
            m_done = true;
            m_callerWakes.notify_one();
            return;
        }
        // The caller, when it waits for room, is woken once there is room for many tasks, not at
        // each: a wake costs as much as a small task.
        if (m_callerWaiting && m_weight <= m_maxWeight / 2)
            m_callerWakes.notify_one();
    }
}

void HandoffThread::handBack(Task step) {
    const std::lock_guard lock(m_lock);
    m_handedBack.push_back(std::move(step));
}

void HandoffThread::runHandedBack(std::unique_lock<std::mutex>& lock, std::exception_ptr& failure) {
    // Loops because tasks may hand back more steps while the lock is released; only the first step
    // failure is kept.
    while (!m_handedBack.empty()) {
        std::deque<Task> steps;
        steps.swap(m_handedBack);
        lock.unlock();
        for (const Task& step : steps) {
            try {
                step();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        lock.lock();
    }
}

void HandoffThread::post(Task task, qsizetype weight) {
    // A step that fails does not keep the task from its place: what follows still comes in order.
    std::exception_ptr stepFailure;
    std::unique_lock lock(m_lock);
    runHandedBack(lock, stepFailure);
    // Waits only with weight in flight, so one task heavier than the bound still goes through
    // alone: with a bound of 100 and 80 in flight, posting 30 waits until at most 50 remain.
    if (m_weight > 0 && m_weight + weight > m_maxWeight && !m_failure) {
        m_callerWaiting = true;
        m_callerWakes.wait(lock, [this] { return m_failure || m_weight <= m_maxWeight / 2; });
        m_callerWaiting = false;
        runHandedBack(lock, stepFailure);
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_tasks.emplace_back(std::move(task), weight);
    m_weight += weight;
    const bool wake = m_workerWaiting;
    lock.unlock();
    if (wake)
        m_workToDo.notify_one();
    if (stepFailure)
        std::rethrow_exception(stepFailure);
}

void HandoffThread::finish() {
    std::exception_ptr stepFailure;
    std::unique_lock lock(m_lock);
    m_finishing = true;
    m_workToDo.notify_one();
    m_callerWaiting = true;
    m_callerWakes.wait(lock, [this] { return m_done; });
    m_callerWaiting = false;
    // Steps handed back by the last tasks run here, after the worker is done.
    runHandedBack(lock, stepFailure);
    lock.unlock();
    m_worker.join();
    // A task's failure is rethrown before a handed-back step's.
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (stepFailure)
        std::rethrow_exception(stepFailure);
}

} // namespace quillory
