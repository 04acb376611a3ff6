/*
 * Keeps the start folder in BrowseStartFolder until the next call, then shows the workspace's
 * folder chooser.
 */
#include "folders/folder_walker.h"
#include "platform/ui.h"

namespace quillory {

QString BrowseStartFolder;

QString BrowseFolder(Workspace& ws, const QString& promptText, const QString& startFolder) {
    BrowseStartFolder = startFolder;
    return ws.ui.browseFolder(promptText, BrowseStartFolder);
}

} // namespace quillory
