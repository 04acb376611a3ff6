#pragma once

#include "platform/app_error.h"

#include <QByteArray>
#include <QString>

namespace quillory {

/// A new version of an export's target, written beside it and put in its place only when it is
/// complete, so that a kill, a crash or a full disk leaves the previous file whole. A link is
/// written through to the file it names; a target that is not a regular file (a device, a FIFO,
/// standard output) is written directly. A file whose folder takes no new file is refused, unless
/// AllowWritingInPlace let it be written where it is. Every failure throws AppError naming the
/// target, once: a file that failed takes no more bytes and is never put in place.
class ReplacingFile {
public:
    enum class Writer {
        /// Written through fd(): a device or FIFO takes the bytes as they come.
        Stream,
        /// Written by a library that takes a path and makes the file itself (a zip): a target
        /// that is not a regular file gets the finished file copied into it.
        ByPath,
    };

    explicit ReplacingFile(const QString& target, Writer writer = Writer::Stream);
    /// Removes the new file unless it was put in place.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    /// The descriptor to write to (Stream only).
    int fd() const { return m_fd; }
    /// The path being written: the new file beside the target, or the target itself.
    const QString& writePath() const { return m_writePath; }
    /// Appends bytes at fd(). A failure throws and marks the file as failed: it is never put in place.
    void write(const char* data, qsizetype size);
    /// Marks the file as failed after a failure its writer met (already reported).
    void markFailed() { m_failed = true; }
    bool failed() const { return m_failed; }
    /// Puts the complete file in place of the target; throws when it cannot, leaving the previous
    /// file as it was. After a failure (already reported) it only removes the new file.
    void commit();
    /// Removes the new file; the target stays as it was.
    void discard();
    /// A failure met in writing the new file, with what became of the file it was to replace
    /// where there was one: "...; PATH was not replaced, the previous file is kept".
    AppError outcomeOf(const AppError& failure) const;

private:
    void createBeside();
    int tryCreateBeside(); // an errno value, 0 when made
    int putInPlace();      // an errno value, 0 when the target holds the new file
    void reattachIfRemoved();
    AppError failure(int errnoValue) const;

    QString m_target;      // as the person named it, for messages
    QByteArray m_final;    // the file the target leads to, links followed
    QByteArray m_tempPath; // the new file; empty when writing directly
    QString m_writePath;
    Writer m_writer;
    int m_fd = -1;
    int m_slot = -1;           // in the list a fatal signal clears
    bool m_direct = false;     // writing the target itself
    bool m_copyInto = false;   // ByPath into a target that is not a regular file
    bool m_appendInto = false; // a regular file reached through a descriptor (standard output)
    bool m_hasOld = false;
    bool m_oldTouched = false; // the old file is being written itself: it can no longer be kept
    unsigned m_oldMode = 0;
    unsigned m_oldUid = 0;
    unsigned m_oldGid = 0;
    bool m_failed = false;
    bool m_done = false;
};

/// Whether `target` (links followed) is an existing regular file that may be written but not
/// replaced: its folder takes no new file beside it. Only looks.
bool WritableOnlyInPlace(const QString& target);

/// Lets the file `target` leads to be written directly where no new file can be made beside it
/// (`allowed`), or takes that back: its old contents go as soon as the writing begins.
void AllowWritingInPlace(const QString& target, bool allowed);

} // namespace quillory
