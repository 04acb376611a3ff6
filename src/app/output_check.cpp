#include "app/output_check.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

int errnoUnless(bool ok) {
    return ok ? 0 : errno;
}

} // namespace

int OutputProblem(const QByteArray& path) {
    QByteArray at = path;
    // A link is written through, so what counts is where it ends; one to nowhere makes its file there.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            struct stat folder {};
            if (::stat(folderOf(at).constData(), &folder) != 0)
                return errno;
            if (!S_ISDIR(folder.st_mode))
                return ENOTDIR;
            return errnoUnless(::access(folderOf(at).constData(), W_OK | X_OK) == 0);
        }
        if (S_ISLNK(st.st_mode) && ::stat(at.constData(), &st) != 0) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(at.constData(), target, sizeof target);
            if (n < 0)
                return errno;
            const QByteArray link(target, n);
            if (link.startsWith('/'))
                at = link;
            else
                at = folderOf(at).append('/').append(link);
            continue;
        }
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        // A file in place is replaced beside it, or written where it is when its folder takes no
        // new names: either way it must be writable.
        return errnoUnless(::access(at.constData(), W_OK) == 0);
    }
    return ELOOP;
}

} // namespace quillory
