#pragma once

#include <climits>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QString>

// File names are bytes on Linux and need not be UTF-8. Valid UTF-8 becomes the characters it
// spells; every byte that is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte,
// and goes back to that same byte. So every name the file system lists opens again, and no
// name is mangled into another file's name.

namespace FileNames {

// The length of the valid UTF-8 sequence at p[i], or 0 when the byte there starts none.
inline int validSequenceLength(const unsigned char* p, qsizetype i, qsizetype n) {
    const unsigned char c = p[i];
    if (c < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // no overlong forms
        else if (c == 0xED)
            high = 0x9F; // no encoded surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + length > n || p[i + 1] < low || p[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (p[i + k] < 0x80 || p[i + k] > 0xBF)
            return 0;
    return length;
}

} // namespace FileNames

inline QString DecodeFileName(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const int length = FileNames::validSequenceLength(p, i, n);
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
        const int length = FileNames::validSequenceLength(p, i, n);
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
