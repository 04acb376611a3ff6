#include "shell/workspace.h"

#include "platform/ui.h"

Workspace::Workspace(Platform p, EntryList& files, EntryList& folders, EntryList& combined)
    : platform(p), ui(p.ui), settings(p.settings), fs(p.fs), fileList(files), folderList(folders),
      combinedList(combined), supportAddress(Defaults::SupportAddress) {}

bool Workspace::busy() const { return ui.pointer() == Ui::Hourglass; }

ErrorBox Workspace::errorBox() const { return ErrorBox{ui, QStringLiteral("Application Error"), supportAddress}; }

ErrorBox Workspace::walkerErrorBox() const { return ErrorBox{ui, appTitle, supportAddress}; }

namespace {
// Clears the walking flag however the walk ends, so a failure can never block later rebuilds.
struct WalkFlag {
    explicit WalkFlag(bool& flag) : flag(flag) { flag = true; }
    ~WalkFlag() { flag = false; }
    bool& flag;
};
} // namespace

void Workspace::walkCombinedList(std::function<void()> walk) {
    if (m_walking) {
        m_waiting.push_back(std::move(walk));
        return;
    }
    {
        WalkFlag flag(m_walking);
        walk();
    }
    drain();
}

void Workspace::requestRebuild() {
    if (m_walking) {
        m_rebuildPending = true;
        return;
    }
    if (!rebuild)
        return;
    walkCombinedList(rebuild);
}

void Workspace::drain() {
    // What waited for the walk runs in the order it asked, then one rebuild for all requests.
    while (!m_walking && (!m_waiting.empty() || m_rebuildPending)) {
        std::function<void()> next;
        if (!m_waiting.empty()) {
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
        } else {
            m_rebuildPending = false;
            if (!rebuild)
                return;
            next = rebuild;
        }
        WalkFlag flag(m_walking);
        next();
    }
}
