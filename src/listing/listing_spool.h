#pragma once

#include <functional>

#include <QDataStream>
#include <QDateTime>
#include <QString>
#include <QTemporaryFile>

namespace quillory {

/// A listing as it was written, kept in a temporary file so that it can be laid out more than once
/// (a printer's pages must know their count before the first is printed) with the memory of one piece.
class ListingSpool {
public:
    /// What a listing is made of, in the order it came.
    struct Steps {
        std::function<void(const QString& displayName, const QDateTime& modified)> entry;
        std::function<void(const QString& piece)> contents;
        std::function<void(const QString& text)> note;
        std::function<void()> endEntry;
    };

    ListingSpool();

    void entry(const QString& displayName, const QDateTime& modified);
    void contents(const QString& piece);
    void note(const QString& text);
    void endEntry();

    /// Goes through everything written so far, from the start.
    void replay(const Steps& steps);

private:
    enum Tag : quint8 { Entry, Contents, Note, EndEntry };
    void check();

    QTemporaryFile m_file;
    QDataStream m_stream;
};

} // namespace quillory
