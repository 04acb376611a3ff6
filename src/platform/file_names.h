#pragma once

#include "platform/utf8.h"

#include <climits>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QString>

namespace quillory {

// File names are bytes on Linux and need not be UTF-8. Valid UTF-8 becomes the characters it
// spells; every byte that is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte,
// and goes back to that same byte. So every name the file system lists opens again, and no
// name is mangled into another file's name.

inline QString DecodeFileName(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const int length = Utf8SequenceLength(p, i, n);
        if (length == 0)
            break;
        i += length;
    }
    if (i == n)
        return QString::fromUtf8(bytes);
    QString name;
    name.reserve(n);
    qsizetype start = 0;
    for (i = 0; i < n;) {
        const int length = Utf8SequenceLength(p, i, n);
        if (length > 0) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + start, i - start);
        name += QChar(static_cast<char16_t>(0xDC00 + p[i]));
        start = ++i;
    }
    name += QString::fromUtf8(bytes.constData() + start, n - start);
    return name;
}

inline QByteArray EncodeFileName(const QString& name) {
    const char16_t* s = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    QByteArray bytes;
    bytes.reserve(n);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (!QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            ++i; // a proper pair: plain UTF-8
            continue;
        }
        bytes += QStringView(s + start, i - start).toUtf8();
        // An escaped byte goes back as itself; any other lone surrogate cannot be named.
        bytes += (c >= 0xDC80 && c <= 0xDCFF) ? static_cast<char>(c - 0xDC00) : '?';
        start = i + 1;
    }
    bytes += QStringView(s + start, n - start).toUtf8();
    return bytes;
}

/// `item` made absolute against the working folder, "." and ".." removed, links left alone. The
/// working folder is taken by its own bytes: it need not be UTF-8 either.
inline QString AbsoluteItem(const QString& item) {
    if (item.startsWith(u'/'))
        return QDir::cleanPath(item);
    char cwd[PATH_MAX];
    const QString here = ::getcwd(cwd, sizeof cwd) ? DecodeFileName(QByteArray(cwd)) : QDir::currentPath();
    return QDir::cleanPath(here + u'/' + item);
}

} // namespace quillory
