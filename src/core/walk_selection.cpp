/*
 * Helpers for folder walks: a binary-file probe, a summary of what a walk left out, parsing and
 * printing of byte sizes, and parsing of the extension filter into a list of lower-case
 * extensions.
 */
#include "core/walk_selection.h"

#include <cmath>

#include <QLocale>
#include <QRegularExpression>

namespace quillory {

bool LooksBinary(QByteArrayView firstBytes) {
    // Only the first BinaryProbeSize bytes are searched; shorter input is searched whole, and
    // empty input is not binary.
    return firstBytes.first(qMin(firstBytes.size(), BinaryProbeSize)).contains('\0');
}

namespace {

QString Count(qint64 n, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so zero reads "0 binary files".
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

} // namespace

QStringList SkippedSummaryParts(const WalkSelection& selection, const WalkSkipped& skipped, bool zeros) {
    QStringList parts;
    const auto count = [&](qint64 n, const char* one, const char* many) {
        // A zero count is written only when `zeros` is set.
        if (n || zeros)
            parts << Count(n, one, many);
    };
    if (selection.gitIgnore) {
        count(skipped.gitIgnoredFiles, "file Git ignores", "files Git ignores");
        // Folder counts appear only when nonzero, even with `zeros`.
        if (skipped.gitIgnoredFolders)
            count(skipped.gitIgnoredFolders, "folder Git ignores", "folders Git ignores");
    }
    if (!selection.excludes.isEmpty()) {
        count(skipped.excludedFiles, "excluded file", "excluded files");
        if (skipped.excludedFolders)
            count(skipped.excludedFolders, "excluded folder", "excluded folders");
    }
    if (selection.skipBinary)
        count(skipped.binary, "binary file", "binary files");
    // A non-negative maxSize is a limit, reported as, for example, "3 files over 2 MB".
    if (selection.maxSize >= 0 && (skipped.tooLarge || zeros))
        parts << Count(skipped.tooLarge, "file", "files") + QStringLiteral(" over ") + SizeText(selection.maxSize);
    if (!parts.isEmpty())
        parts.first().prepend(QStringLiteral("Left out: "));
    return parts;
}

QString SkippedSummary(const WalkSelection& selection, const WalkSkipped& skipped, bool zeros) {
    return SkippedSummaryParts(selection, skipped, zeros).join(QStringLiteral(", "));
}

qint64 ParseSize(const QString& text) {
    // Accepts 1 to 15 digits, then optionally k, m or g (with an optional "b" or "ib") or a bare
    // "b", with spaces around: "2 MiB" gives 2097152 and "10b" gives 10, while "1.5K" fails.
    static const QRegularExpression Size(QStringLiteral("^\\s*(\\d{1,15})\\s*(?:([kmg])(?:i?b)?|b)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = Size.match(text);
    if (!m.hasMatch())
        return -1;
    const QString unit = m.captured(2).toLower();
    const int shift = unit == u'k' ? 10 : unit == u'm' ? 20 : unit == u'g' ? 30 : 0;
    const qint64 value = m.captured(1).toLongLong();
    // Keeps the result at most 2^62; with G (shift 30) the figure may be up to 2^32.
    if (value > (Q_INT64_C(1) << (62 - shift)))
        return -1;
    return value << shift;
}

QString SizeText(qint64 bytes) {
    static const char* const Units[] = {"KB", "MB", "GB"};
    QString exact = QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (bytes < 1024)
        return exact;
    double value = double(bytes);
    qint64 unitBytes = 1;
    int unit = -1;
    // Divides up to GB at most: 1536 gives 1.5 with unitBytes 1024, hence "1.5 KB". 1535 also
    // prints "1.5", but that is 1536 bytes, so "1535 bytes" is returned.
    while (value >= 1024 && unit < 2) {
        value /= 1024;
        unitBytes *= 1024;
        ++unit;
    }
    QString number = QString::number(value, 'f', 1);
    // A figure rounded to a tenth names another size (1535 bytes is not 1.5 KB): the bytes then.
    if (std::llround(number.toDouble() * double(unitBytes)) != bytes)
        return exact;
    // A whole figure drops its decimal: "2.0 MB" reads "2 MB".
    if (number.endsWith(QStringLiteral(".0")))
        number.chop(2);
    return number + u' ' + QLatin1String(Units[unit]);
}

QStringList FilterExtensions(const QString& filter) {
    QStringList extensions;
    // Commas and any whitespace both separate parts; empty parts are skipped.
    for (QString part : filter.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
        if (part.startsWith(QStringLiteral("*.")))
            part.remove(0, 2);
        else if (part.startsWith(u'.'))
            part.remove(0, 1);
        // A "*" or bare "*." anywhere means every file, even beside named ones: "c,*" gives no
        // extensions.
        if (part.isEmpty() || part == u'*')
            return {};
        part = part.toLower();
        // Duplicates go after lower-casing: "C,c" gives just c.
        if (!extensions.contains(part))
            extensions << part;
    }
    return extensions;
}

ExtensionFilter TypedExtensionFilter(const QString& typed) {
    ExtensionFilter filter;
    const QStringList extensions = FilterExtensions(typed);
    if (extensions.isEmpty())
        return filter;
    // A single extension sets only the text; the list stays empty and the text alone decides.
    filter.text = extensions.first();
    if (extensions.size() > 1)
        filter.extensions = extensions;
    return filter;
}

} // namespace quillory
