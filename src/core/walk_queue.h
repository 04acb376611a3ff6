#pragma once

#include <deque>
#include <functional>

namespace quillory {

/// The guard of the combined list. A rebuild, a filter pass or an export walks the list while
/// yielding, so another command can be clicked in the middle of it; the queue makes that command
/// wait until the walk ends, and runs waiting work in the order it was asked for.
class WalkQueue {
public:
    /// `rebuild` is read when a rebuild runs, so it may be set after the queue is made.
    explicit WalkQueue(const std::function<void()>& rebuild) : m_rebuild(rebuild) {}

    /// Runs `walk` at once unless another walk runs (from a yield lower on the stack); then `walk`
    /// runs as soon as that walk and everything asked for before it have ended.
    void walk(std::function<void()> walk);
    /// Asks for a rebuild: at once when no walk runs, else once after the current walk. A rebuild
    /// already waiting last covers a repeated request; one behind other work does not.
    void requestRebuild();
    bool walking() const { return m_walking; }

private:
    void drain();

    const std::function<void()>& m_rebuild;
    bool m_walking = false;
    // An empty function stands for a rebuild, which reads the lists as they are when it runs.
    std::deque<std::function<void()>> m_waiting;
};

} // namespace quillory
