#pragma once

#include "core/walk_selection.h"

#include <QByteArrayView>
#include <QString>

namespace quillory {

// What the printed and Markdown listings share about a file's contents: when a file counts as
// binary (LooksBinary, which a walk may also skip by), and the note listed in place of its bytes.

/// The note listed in place of a binary file's bytes: "(binary file, N bytes)", N in plain digits.
QString BinaryFileNote(qint64 size);

} // namespace quillory
