#include "core/path_rules.h"

namespace quillory {

QString CleanPath(const QString& path, PathStyle style) {
    const QChar sep = Separator(style);
    const QString doubled = QString(2, sep);
    if (!path.startsWith(sep)) {
        QString result = path;
        return result.replace(doubled, QString(sep));
    }
    qsizetype firstOther = 0;
    while (firstOther < path.size() && path.at(firstOther) == sep)
        ++firstOther;
    QString rest = path.mid(firstOther);
    rest.replace(doubled, QString(sep));
    // A network path keeps its two leading backslashes; a POSIX path has one root separator.
    return (style == PathStyle::Windows ? doubled : QString(sep)) + rest;
}

QString GetExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= 1)
        return path.mid(dot + 1);
    return path;
}

QString ExtractFileName(const QString& path, PathStyle style) {
    return path.mid(path.lastIndexOf(Separator(style)) + 1);
}

QString ExtractFolder(const QString& path, PathStyle style) {
    QString folder = path.left(path.size() - ExtractFileName(path, style).size());
    // "/" and "C:\" are folders as they stand; "C:" alone would name the drive's current folder.
    const bool root = folder.size() == 1 || (style == PathStyle::Windows && folder.endsWith(QStringLiteral(":\\")));
    if (!root && folder.endsWith(Separator(style)))
        folder.chop(1);
    return folder;
}

} // namespace quillory
