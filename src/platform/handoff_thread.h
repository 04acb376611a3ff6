#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <QtGlobal>

namespace quillory {

/// Work done in order on a second thread while the caller goes on, and what follows from it done
/// back on the caller's thread, in order: a task hands back a step, which the caller's thread runs
/// at its next `post` or at `finish`. Tasks are posted with a weight (say, the characters they
/// carry); once more than `maxWeight` waits, `post` waits until half of it is done, so memory stays
/// flat however fast the caller posts. The first exception a task throws drops the tasks after it
/// and is thrown again by the caller's next `post` or `finish`. An exception from a step goes out
/// of the `post` or `finish` that ran it, after the other steps ran and the task was posted.
class HandoffThread {
public:
    using Task = std::function<void()>;

    explicit HandoffThread(qsizetype maxWeight);
    /// Drops the tasks still waiting and waits for the one running.
    ~HandoffThread();
    HandoffThread(const HandoffThread&) = delete;
    HandoffThread& operator=(const HandoffThread&) = delete;

    /// From the caller's thread.
    void post(Task task, qsizetype weight);
    /// Waits for every task posted and runs every step they handed back. From the caller's thread.
    void finish();
    /// From a task: a step for the caller's thread.
    void handBack(Task step);

private:
    void work();
    // Runs the steps handed back, outside the lock; keeps the first exception one throws.
    void runHandedBack(std::unique_lock<std::mutex>& lock, std::exception_ptr& failure);

    const qsizetype m_maxWeight;
    std::mutex m_lock;
    std::condition_variable m_workToDo;
    std::condition_variable m_callerWakes;
    std::deque<std::pair<Task, qsizetype>> m_tasks; // waiting, with their weights
    qsizetype m_weight = 0;                         // of the tasks waiting and the one running
    std::deque<Task> m_handedBack;
    std::exception_ptr m_failure;
    bool m_finishing = false;
    bool m_done = false; // the last task has run, or one failed
    bool m_stopping = false;
    // Each side is woken only while it waits.
    bool m_workerWaiting = false;
    bool m_callerWaiting = false;
    std::thread m_worker;
};

} // namespace quillory
