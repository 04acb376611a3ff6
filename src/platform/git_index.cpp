/*
 * Parses the bytes of a Git index file into path-and-mode entries. ReadGitIndex checks the header
 * and trailing checksum, then reads each entry with the big-endian helpers, taking paths either
 * NUL-terminated and padded (versions 2 and 3) or prefix-compressed against the previous path
 * through readVarint (version 4), and finally steps over the extensions. Any failure returns a
 * message built by corrupt, and entries then holds those read so far.
 */
#include "platform/git_index.h"

#include <algorithm>
#include <cstring>

#include <QCryptographicHash>

namespace quillory {

namespace {

quint32 bigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 bigEndian16(const uchar* p) {
    return static_cast<quint16>((p[0] << 8) | p[1]);
}

/// Git's offset varint (each continuation adds one before the shift); false past `end` or on overflow.
bool readVarint(const uchar*& p, const uchar* end, quint64& value) {
    // Each continuation byte adds one before the shift, so 0x80 0x00 reads as (0 + 1) << 7 = 128,
    // not 0; the check on the top seven bits keeps the next shift from overflowing 64 bits.
    if (p >= end)
        return false;
    uchar c = *p++;
    value = c & 127U;
    while ((c & 128U) != 0) {
        ++value;
        if (value == 0 || (value >> 57) != 0 || p >= end)
            return false;
        c = *p++;
        value = (value << 7) + (c & 127U);
    }
    return true;
}

QString corrupt(const QString& why) {
    return QStringLiteral("index file corrupt (%1)").arg(why);
}

// Signature, version and entry count, four bytes each.
constexpr qsizetype IndexHeaderSize = 12;
constexpr qsizetype EntryStatSize = 40; // ctime, mtime, dev, ino, mode, uid, gid, size
constexpr quint16 ExtendedFlag = 0x4000;
constexpr quint16 NameLengthMask = 0x0FFF;

} // namespace

QString ReadGitIndex(QByteArrayView data, qsizetype hashSize, std::vector<GitIndexEntry>& entries) {
    entries.clear();
    if (data.size() < IndexHeaderSize + hashSize)
        return QStringLiteral("index file smaller than expected");
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    if (std::memcmp(bytes, "DIRC", 4) != 0)
        return corrupt(QStringLiteral("bad signature 0x%1").arg(bigEndian32(bytes), 8, 16, QLatin1Char('0')));
    const quint32 version = bigEndian32(bytes + 4);
    if (version < 2 || version > 4)
        return corrupt(QStringLiteral("bad index version %1").arg(version));
    const qsizetype bodySize = data.size() - hashSize;
    // The trailing checksum of all before it; zeros when the writer was told to skip it.
    const QByteArrayView body = data.first(bodySize);
    const QByteArrayView trailer = data.sliced(bodySize);
    const bool skipped = std::all_of(trailer.begin(), trailer.end(), [](char c) { return c == 0; });
    const auto algorithm = hashSize == 32 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
    if (!skipped && QCryptographicHash::hash(body, algorithm) != trailer)
        return corrupt(QStringLiteral("bad checksum: the file was cut short or changed"));

    const uchar* const end = bytes + bodySize;
    const quint32 count = bigEndian32(bytes + 8);
    const uchar* p = bytes + IndexHeaderSize;
    QByteArray previous;
    // Capped by how many of the smallest possible entries the body could hold, so a large stated
    // count reserves no more than that.
    entries.reserve(qMin<quint32>(count, quint32(bodySize / (EntryStatSize + hashSize + 2))));
    for (quint32 i = 0; i < count; ++i) {
        const uchar* const start = p;
        if (end - p < EntryStatSize + hashSize + 2)
            return corrupt(QStringLiteral("entry %1 of %2 lies past the end").arg(i + 1).arg(count));
        GitIndexEntry entry;
        // The mode is the fifth stat field, 24 bytes in; the flags follow the object name.
        entry.mode = bigEndian32(start + 24);
        const quint16 flags = bigEndian16(start + EntryStatSize + hashSize);
        p = start + EntryStatSize + hashSize + 2;
        if ((flags & ExtendedFlag) != 0) {
            if (version < 3 || end - p < 2)
                return corrupt(QStringLiteral("entry %1 has extended flags it cannot have").arg(i + 1));
            p += 2;
        }
        if (version == 4) {
            quint64 strip = 0;
            // The varint is how many bytes to drop from the end of the previous path before
            // appending the NUL-terminated rest: after "src/a.c", strip 3 and "b.h" give
            // "src/b.h".
            if (!readVarint(p, end, strip) || strip > quint64(previous.size()))
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            const auto* nul = static_cast<const uchar*>(std::memchr(p, 0, size_t(end - p)));
            if (nul == nullptr)
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            entry.path = previous.left(previous.size() - qsizetype(strip)) +
                         QByteArray(reinterpret_cast<const char*>(p), nul - p);
            p = nul + 1;
        } else {
            const auto* nul = static_cast<const uchar*>(std::memchr(p, 0, size_t(end - p)));
            const qsizetype length = nul != nullptr ? nul - p : -1;
            // The low 12 bits hold the name length; all ones means the name is that long or
            // longer, so only the NUL decides it.
            const quint16 stated = flags & NameLengthMask;
            if (length < 0 || (stated != NameLengthMask && stated != length))
                return corrupt(QStringLiteral("entry %1 has a bad path").arg(i + 1));
            entry.path = QByteArray(reinterpret_cast<const char*>(p), length);
            // Padded with one to eight NULs to a multiple of eight bytes.
            const qsizetype size = ((p - start) + length + 8) & ~qsizetype(7);
            if (size > end - start)
                return corrupt(QStringLiteral("entry %1 lies past the end").arg(i + 1));
            p = start + size;
        }
        if (entry.path.isEmpty())
            return corrupt(QStringLiteral("entry %1 has an empty path").arg(i + 1));
        previous = entry.path;
        entries.push_back(std::move(entry));
    }
    // Extensions: each a signature and a size. A split index keeps its entries in another file.
    while (end - p >= 8) {
        const quint32 size = bigEndian32(p + 4);
        if (std::memcmp(p, "link", 4) == 0)
            return QStringLiteral("the index is split (core.splitIndex), which is not read here");
        // Compared as a 64-bit value so that adding the header cannot wrap; fewer than eight bytes
        // left at the end are not read.
        if (size > quint64(end - p - 8))
            return corrupt(QStringLiteral("an extension lies past the end"));
        p += 8 + size;
    }
    return {};
}

} // namespace quillory
