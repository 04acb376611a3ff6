#pragma once

#include "highlight/highlight_span.h"

#include <memory>

#include <QByteArrayView>
#include <QString>

namespace quillory {

/// Syntax highlighting of file contents, line by line, with GNU Source-highlight. One per export,
/// used from one thread: it keeps the language definitions it has read and the state of the file
/// being highlighted (a comment open at the end of one line goes on in the next).
class Highlighter {
public:
    /// Longer lines are left plain: the matching cost grows with the square of a line's length
    /// (1 KB 0.02 s, 4 KB 0.26 s, 16 KB 4.5 s), and such lines are data or minified code.
    static constexpr qsizetype MaxLineBytes = 1000;
    /// The work one file may take, in bytes where a line of n bytes counts n + n * n / 64 (the
    /// square term is the long-line cost above). Past it the rest of the file is plain: about
    /// 450 KB of dense C in 70-byte lines, or 60 lines of 1,000 bytes, some 0.7 s of one core, so
    /// no file stalls a listing. Counted in bytes rather than time so a listing comes out the same
    /// on every run and every machine.
    static constexpr qint64 FileWorkBudget = 1'000'000;

    Highlighter();
    ~Highlighter();
    Highlighter(const Highlighter&) = delete;
    Highlighter& operator=(const Highlighter&) = delete;

    /// The language of a file from its name and first line (without its line break); empty when
    /// none is known and the file is plain text.
    QString language(const QString& fileName, QByteArrayView firstLine);

    /// Starts a file in a language language() gave (empty: plain): the state and the budget start
    /// afresh. A language that cannot be loaded leaves the file plain.
    void startFile(const QString& language);

    /// The spans of the file's next line, in order and covering it from its first byte to its
    /// last, neighbours of one kind merged. The line is passed without "\n"; a "\r" at its end is
    /// left plain. Any bytes are fine, NUL and invalid UTF-8 included.
    HighlightSpans spans(QByteArrayView line);

    /// Whether the current file is being highlighted: it has a language, it loaded and the budget
    /// is not spent.
    bool active() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace quillory
