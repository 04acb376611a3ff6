#pragma once

namespace quillory {

class Workspace;

/// Rebuilds the combined list: the file list's entries, then the matching files under the folder
/// list's folders that no removal in force leaves out. Runs at once, or once after another walk of
/// the combined list ends.
void CorrelateListviewsWrapper(Workspace& ws);

/// The rebuild itself; the workspace runs it when no other walk holds the combined list.
void RebuildCombinedList(Workspace& ws);

} // namespace quillory
