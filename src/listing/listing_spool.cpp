/*
 * Records a listing as tagged QDataStream records in a temporary file and plays them back in the
 * order they were written. Each write is followed by check(), so a failed write throws from that
 * call. replay opens its own reader on the file each time and hands each record to the matching
 * Steps callback, so the same listing can be played back more than once.
 */
#include "listing/listing_spool.h"

#include "platform/app_error.h"
#include "platform/output_file.h"

#include <cerrno>

#include <QDir>

namespace quillory {

ListingSpool::ListingSpool() : m_file(QDir::tempPath() + QStringLiteral("/quillory-listing-XXXXXX")) {
    if (!m_file.open())
        throw AccessFailure(m_file.fileTemplate(), m_file.errorString());
    m_stream.setDevice(&m_file);
}

void ListingSpool::check() {
    if (m_stream.status() == QDataStream::Ok && m_file.error() == QFileDevice::NoError)
        return;
    // A resource error from the file device is reported as ENOSPC, so it reads as a full disk
    // rather than a generic access failure.
    if (m_file.error() == QFileDevice::ResourceError)
        throw AppError::fromErrno(ENOSPC, FileAccess::Write, m_file.fileName());
    throw AccessFailure(m_file.fileName(), m_file.errorString());
}

void ListingSpool::entry(const QString& displayName, const QDateTime& modified) {
    m_stream << quint8(Entry) << displayName << modified;
    check();
}

void ListingSpool::contents(const QString& piece) {
    m_stream << quint8(Contents) << piece;
    check();
}

void ListingSpool::note(const QString& text) {
    m_stream << quint8(Note) << text;
    check();
}

void ListingSpool::endEntry() {
    m_stream << quint8(EndEntry);
    check();
}

void ListingSpool::replay(const Steps& steps) {
    m_file.flush();
    // The writer is flushed first so that everything written reaches the file; its position then
    // marks where the reader stops.
    const qint64 end = m_file.pos();
    QFile reader(m_file.fileName());
    if (!reader.open(QIODevice::ReadOnly))
        throw AccessFailure(m_file.fileName(), reader.errorString());
    QDataStream in(&reader);
    // Reused across records; each record overwrites the values it reads.
    QString text;
    QDateTime modified;
    // Reading also stops on a stream error, such as a record cut short at the end.
    while (reader.pos() < end && in.status() == QDataStream::Ok) {
        quint8 tag = 0;
        in >> tag;
        switch (tag) {
        case Entry:
            in >> text >> modified;
            steps.entry(text, modified);
            break;
        case Contents:
            in >> text;
            steps.contents(text);
            break;
        case Note:
            in >> text;
            steps.note(text);
            break;
        // Any tag other than Entry, Contents or Note, including EndEntry, ends the current entry.
        default:
            steps.endEntry();
        }
    }
}

} // namespace quillory
