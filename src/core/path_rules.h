#pragma once

#include <QChar>
#include <QString>

namespace quillory {

/// How paths are written: the native POSIX form, or the Windows form with drive letters and
/// backslashes, whose rules (network paths, MAX_PATH, windows-1252 names) the tests exercise too.
enum class PathStyle { Posix, Windows };

/// The folder separator of a path style.
constexpr QChar Separator(PathStyle style) {
    return style == PathStyle::Windows ? QChar(u'\\') : QChar(u'/');
}

/// Doubled separators made single; a leading run of separators made exactly two (Windows style)
/// or exactly one (POSIX style).
QString CleanPath(const QString& path, PathStyle style);

/// The text after the path's last dot (folder names included), or the whole path when it has no
/// dot past its first character.
QString GetExtension(const QString& path);

/// The text after the last separator: the file name of a full path.
QString ExtractFileName(const QString& path, PathStyle style);

/// The folder a file lies in, without a trailing separator unless it is a root ("/", "C:\\").
QString ExtractFolder(const QString& path, PathStyle style);

} // namespace quillory
