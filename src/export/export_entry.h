#pragma once

#include <QString>

namespace quillory {

/// One entry of the combined list as an export writes it: the frame reads it once and hands it to
/// every step of the entry, so that no step turns a position back into a path.
struct ExportEntry {
    int index = 0;       ///< its position in the combined list, from 1
    QString path;        ///< the file's path as the list holds it
    QString displayName; ///< what the listing calls it: the path, the bare file name, or nothing
};

} // namespace quillory
