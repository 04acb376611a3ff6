#pragma once

#include "highlight/highlight_span.h"
#include "highlight/highlighter.h"

#include <functional>

#include <QString>
#include <QStringView>

namespace quillory {

/// Turns the contents pieces of a listing's entries into runs of one highlight kind. Pieces may
/// split lines anywhere; each line is still highlighted whole. Everything given comes out once, in
/// order: the runs put together are the pieces put together. Line breaks and form feeds are Plain.
/// Used from one thread; the highlighter it holds is kept from entry to entry.
class HighlightedContents {
public:
    using Run = std::function<void(QStringView text, HighlightKind kind)>;

    /// A line that has grown past this many UTF-16 units without a break goes out Plain at once and
    /// stays Plain to its end. It would be left plain anyway: its UTF-8 has more bytes than the
    /// highlighter takes in a line. Holding no more keeps memory flat for a one-line gigabyte.
    static constexpr qsizetype MaxHeldLine = Highlighter::MaxLineBytes;

    explicit HighlightedContents(Run run);
    ~HighlightedContents();
    HighlightedContents(const HighlightedContents&) = delete;
    HighlightedContents& operator=(const HighlightedContents&) = delete;

    /// Starts an entry; its language comes from the file name at the end of `displayName` and from
    /// its first line, so nothing goes out before that line is complete.
    void startEntry(const QString& displayName);
    /// The next piece of the entry's contents. Complete lines go out at once; the rest waits.
    void write(const QString& piece);
    /// Ends the entry: a last line without a break goes out too.
    void finishEntry();

private:
    enum class Mode { Choosing, Highlighting, Passing };

    void takeLines(qsizetype from, bool atEnd);
    void lineDone(QStringView line, qsizetype contentLength);
    void holdNoMore();
    void chooseLanguage(QStringView firstLine);
    void highlightLine(QStringView line, qsizetype contentLength);

    Run m_run;
    Highlighter m_highlighter;
    Mode m_mode = Mode::Passing;
    QString m_fileName;
    // The current line as far as it came, not yet sent: never a whole line break in it.
    QString m_held;
    // The current line has passed MaxHeldLine: the rest of it goes out Plain as it comes.
    bool m_longLine = false;
};

} // namespace quillory
