#pragma once

#include <QByteArray>

namespace quillory {

// The new files of exports not yet put in place, kept where a signal handler can reach them: a
// handler may only read plain memory and make system calls.

/// Records `path` (a file being written) for RemoveUnfinishedFilesNow; `byLibrary` when a library
/// (libzip) also writes its own "<path>.XXXXXX" beside it. Returns the slot, or -1 when none is free
/// or the path is too long (the file is then not removed by a signal).
int TakeUnfinishedSlot(const QByteArray& path, bool byLibrary);
/// Forgets a slot TakeUnfinishedSlot gave (-1: nothing).
void ReleaseUnfinishedSlot(int slot);

/// Removes every new file not yet put in place. Safe to call from a signal handler, before a
/// second Ctrl+C or SIGTERM ends the program at once.
void RemoveUnfinishedFilesNow();

} // namespace quillory
