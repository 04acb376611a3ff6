#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quillory {

/// How many bytes at the start of a file decide whether it is listed as text.
constexpr qsizetype BinaryProbeSize = 8192;

/// Whether a file starting with `firstBytes` is binary: a NUL byte among its first BinaryProbeSize
/// bytes. Bytes past that are not looked at.
bool LooksBinary(QByteArrayView firstBytes);

/// What a walk of the listed folders leaves out beyond the extension filter and the removals. With
/// nothing set, every walk takes what it always took.
struct WalkSelection {
    /// Extensions any of which a file may have (lower case, without the dot); empty: the filter
    /// text alone decides.
    QStringList extensions;
    /// In a Git work tree, the files `git ls-files --cached --others --exclude-standard` lists,
    /// hidden ones included, and no others.
    bool gitIgnore = false;
    /// Patterns of files and folders left out, as .gitignore writes them (ExcludePatterns).
    QStringList excludes;
    /// Files with a NUL byte in their first BinaryProbeSize bytes are left out.
    bool skipBinary = false;
    /// Files larger than this many bytes are left out; negative: no limit.
    qint64 maxSize = -1;

    bool filtersContents() const { return skipBinary || maxSize >= 0; }
};

/// What a walk left out, by the option that left it out.
struct WalkSkipped {
    qint64 gitIgnoredFiles = 0;
    qint64 gitIgnoredFolders = 0; // skipped whole, their files not counted
    qint64 excludedFiles = 0;
    qint64 excludedFolders = 0; // skipped whole, their files not counted
    qint64 binary = 0;
    qint64 tooLarge = 0;
};

/// What the options set in `selection` left out, one count for each, as a line for a person:
/// "Left out: 4 excluded files, 1 excluded folder, 3 binary files, 0 files over 2 MB"; empty when no
/// option is set. Without `zeros`, the counts of 0 are left out too (empty when all are).
QString SkippedSummary(const WalkSelection& selection, const WalkSkipped& skipped, bool zeros = true);
/// The same line in the parts it joins with ", ", so that it can be cut between them.
QStringList SkippedSummaryParts(const WalkSelection& selection, const WalkSkipped& skipped, bool zeros = true);

/// A size as a person writes it: digits, optionally followed by K, M or G (powers of 1024, any
/// case, an optional "B" or "iB" after); -1 when it is not one.
qint64 ParseSize(const QString& text);

/// A size as a person reads it back: "2 MB" for 2 MiB, "1.5 KB", "700 bytes".
QString SizeText(qint64 bytes);

/// The extensions in a filter: "c,h,cpp", ".c", "*.c" or "c h" give c, h, cpp; "*" or empty
/// give none (every file).
QStringList FilterExtensions(const QString& filter);

/// The extension filter as a rebuild reads it: the text it compares extensions with ("*" for every
/// file) and, when several are named, the list any of which a file may have.
struct ExtensionFilter {
    QString text = QStringLiteral("*");
    QStringList extensions;
};

/// The filter for what a person typed in the filter box: "cpp,h", ".md" and "*.md" as the batch
/// mode takes them; "*" or an empty box take every file.
ExtensionFilter TypedExtensionFilter(const QString& typed);

} // namespace quillory
