#pragma once

#include "core/walk_selection.h"
#include "platform/file_system.h"

#include <QByteArrayView>
#include <QString>

namespace quillory {

// What the printed and Markdown listings share about a file's contents: when a file counts as
// binary (LooksBinary, which a walk may also skip by), and the note listed in place of its bytes.

/// The note listed in place of a binary file's bytes: "(binary file, N bytes)", N in plain digits.
QString BinaryFileNote(qint64 size);

/// Whether what is written to `target` can still be read back and begun again: true for a new
/// file that takes the target's place at the end (or a file system that writes the target itself
/// as a file), false for a stream written as it goes (standard output, a FIFO, a device). Asked
/// after the first write.
bool DocumentCanBeRewritten(FileSystem& fs, const QString& target);

/// Replaces the first `oldStartBytes` bytes of what was written to `target` so far with
/// `newStart`, keeping the rest: a stopped listing's start then names only what it holds. The
/// rest is copied through a ScratchBuffer, so memory stays flat. False, with nothing changed,
/// when the document cannot be rewritten (DocumentCanBeRewritten).
bool RewriteDocumentStart(FileSystem& fs, const QString& target, qint64 oldStartBytes, const QByteArray& newStart);

} // namespace quillory
