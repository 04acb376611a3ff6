#include "platform/unfinished_files.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace quillory {

namespace {

// The new files not yet in place, for a fatal signal to remove: a handler may only read plain
// memory, so the paths live in fixed slots.
constexpr int SlotCount = 8;
char SlotPaths[SlotCount][PATH_MAX + 1];
volatile std::sig_atomic_t SlotUsed[SlotCount];
// The file is a library's (a zip), which writes its own file beside it before it renames it there.
volatile std::sig_atomic_t SlotByPath[SlotCount];

// libzip writes "<path>.XXXXXX" and renames it to the path when it closes: a signal in between
// must take that file too. Only calls a signal handler may make: the folder is read with
// getdents64, not readdir, which allocates.
void RemoveLibraryFilesBeside(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return;
    char folder[PATH_MAX + 1];
    const size_t folderLength = slash == path ? 1 : static_cast<size_t>(slash - path);
    std::memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';
    const char* base = slash + 1;
    const size_t baseLength = std::strlen(base);
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) char buffer[8192];
    // struct linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
    constexpr size_t LengthAt = 16;
    constexpr size_t NameAt = 19;
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + LengthAt, sizeof length);
            const char* name = buffer + at + NameAt;
            if (std::strlen(name) == baseLength + 7 && std::strncmp(name, base, baseLength) == 0 &&
                name[baseLength] == '.')
                ::unlinkat(fd, name, 0);
            at += length;
        }
    }
    ::close(fd);
}

} // namespace

int TakeUnfinishedSlot(const QByteArray& path, bool byLibrary) {
    if (path.size() > PATH_MAX)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        if (SlotUsed[i] == 0) {
            std::memcpy(SlotPaths[i], path.constData(), static_cast<size_t>(path.size()) + 1);
            SlotByPath[i] = byLibrary ? 1 : 0;
            SlotUsed[i] = 1;
            return i;
        }
    }
    return -1;
}

void ReleaseUnfinishedSlot(int slot) {
    if (slot >= 0)
        SlotUsed[slot] = 0;
}

void RemoveUnfinishedFilesNow() {
    for (int i = 0; i < SlotCount; ++i) {
        if (SlotUsed[i] == 0)
            continue;
        ::unlink(SlotPaths[i]);
        if (SlotByPath[i] != 0)
            RemoveLibraryFilesBeside(SlotPaths[i]);
    }
}

} // namespace quillory
