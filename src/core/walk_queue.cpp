/*
 * Runs walks of the combined list one at a time. A walk or rebuild asked for while one runs, from
 * a yield, waits in the deque and runs in order once the current walk ends. An empty entry stands
 * for a rebuild and is resolved only when its turn comes.
 */
#include "core/walk_queue.h"

namespace quillory {

namespace {
// Clears the walking flag however the walk ends, so a failure can never block later rebuilds.
struct WalkFlag {
    explicit WalkFlag(bool& walking) : flag(walking) { flag = true; }
    ~WalkFlag() { flag = false; }
    bool& flag;
};
} // namespace

void WalkQueue::walk(std::function<void()> walk) {
    if (m_walking) {
        m_waiting.push_back(std::move(walk));
        return;
    }
    {
        WalkFlag flag(m_walking);
        walk();
    }
    // Work queued during this walk runs now, in the order it was asked for.
    drain();
}

void WalkQueue::requestRebuild() {
    if (m_walking) {
        // A request adds a rebuild only if the last waiting entry is not already one: [export]
        // becomes [export, rebuild], and a second request leaves it as it is.
        if (m_waiting.empty() || m_waiting.back())
            m_waiting.push_back(nullptr);
        return;
    }
    if (m_rebuild)
        walk(m_rebuild);
}

void WalkQueue::drain() {
    while (!m_walking && !m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!next)
            next = m_rebuild;
        // A rebuild asked for before one is set is dropped.
        if (!next)
            continue;
        WalkFlag flag(m_walking);
        next();
    }
}

} // namespace quillory
