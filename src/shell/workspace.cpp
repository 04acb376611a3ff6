/*
 * Builds the shared command state from the platform and the three lists, reads the busy state from
 * the hourglass pointer, makes the two error boxes and serializes walks of the combined list. A
 * walk asked for while another runs is queued in m_waiting. When the running walk ends, drain runs
 * the queue in order, each entry under the walking flag. An empty entry stands for a rebuild,
 * taken as it is set when its turn comes.
 */
#include "shell/workspace.h"

#include "platform/ui.h"

Workspace::Workspace(Platform p, EntryList& files, EntryList& folders, EntryList& combined)
    : platform(p), ui(p.ui), settings(p.settings), fs(p.fs), fileList(files), folderList(folders),
      combinedList(combined), supportAddress(Defaults::SupportAddress) {}

bool Workspace::busy() const {
    return ui.pointer() == Ui::Hourglass;
}

void Workspace::leaveBusyState(bool othersBusy) {
    ui.setPointer(othersBusy ? Ui::Hourglass : Ui::Arrow);
}

ErrorBox Workspace::errorBox() const {
    return ErrorBox{ui, QStringLiteral("Application Error"), supportAddress};
}

ErrorBox Workspace::walkerErrorBox() const {
    return ErrorBox{ui, appTitle, supportAddress};
}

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
        // A rebuild already waiting last covers this request too; one behind other work does not.
        if (m_waiting.empty() || m_waiting.back())
            m_waiting.push_back(nullptr);
        return;
    }
    if (!rebuild)
        return;
    walkCombinedList(rebuild);
}

void Workspace::drain() {
    while (!m_walking && !m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!next)
            next = rebuild;
        if (!next)
            continue;
        WalkFlag flag(m_walking);
        next();
    }
}
