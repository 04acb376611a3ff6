#include "folders/combined_list.h"

#include "filelist/entry_list.h"
#include "shell/workspace.h"

void CorrelateListviewsWrapper(Workspace& ws) { ws.requestRebuild(); }

void RebuildCombinedList(Workspace& ws) {
    // Placeholder until the folder walker lands: the file list only.
    ws.combinedList.clear();
    ws.combinedList.appendMany(ws.fileList.texts());
}
