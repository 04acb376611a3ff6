#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace quillory {

// The pieces of a Markdown listing (UTF-8). Entries with contents are a level-2 heading naming the
// file followed by a fenced code block:
//
//     ## src/main.cpp
//
//     ```cpp
//     ...contents...
//     ```
//
// A binary file gets its note "(binary file, N bytes)" as a paragraph instead of the code block.
// Names without contents are a bulleted list, one "- name" line each.

/// `text` written so that any CommonMark renderer shows it exactly as it stands, inside a heading,
/// a paragraph or a list item, and as close to it as that allows when read raw: a backslash only
/// before what could start markup ("*", "`", "[", "]", "<", "\\", "_" unless between two letters or
/// digits, "&" of an entity, tildes in pairs, a leading "-", "+", ">", "#" or "1." and a closing
/// "#" run), so "src_files/main_window.cpp" stays as typed. Spaces at either end become "&#32;"
/// (a renderer would drop them), and characters that cannot stand in one line become visible
/// symbols: a line feed "␤" (U+2424), other C0 controls their control
/// pictures (tab "␉", carriage return "␍", ...), DEL "␡", and C1 controls and lone surrogates
/// U+FFFD. Characters that could make a name pose as another show as VisibleName does.
QString MarkdownEscaped(const QString& name);

/// A level-2 heading line showing `displayName` as written ("## " and the escaped name, no line break).
QString MarkdownHeading(const QString& displayName);

/// A bullet list line showing `displayName` as written ("- " and the escaped name, no line break).
QString MarkdownListItem(const QString& displayName);

/// The longest fence written. cmark keeps a fence's length in 8 bits: it reads a longer opening
/// fence as 255 long, which a line of 255 backticks would close.
constexpr qsizetype LongestFence = 255;

/// How a code block holds its contents: between two fences of `character` (backticks, or tildes
/// when a line of backticks is too long to fence out), or, when neither fence can be long enough,
/// indented by four spaces per line, which no line can end; such a block shows no language, and a
/// renderer drops its blank lines at either end. The default is the plain "```".
struct CodeFence {
    QChar character = u'`'; // null for an indented block
    qsizetype length = 3;

    bool indented() const { return character.isNull(); }
    /// The fence line's characters, empty for an indented block.
    QString text() const { return indented() ? QString() : QString(length, character); }
    bool operator==(const CodeFence&) const = default;
};

/// What the fence of contents seen piece by piece must avoid. Only a line that could close a fence
/// matters: at most three spaces, a run of backticks or tildes, then nothing but spaces and tabs.
/// A line ends at LF, CR or CR LF, and the end of the contents ends the last line; a run split
/// between two pieces counts as one. Runs are counted, never held.
class FenceScanner {
public:
    /// Raw file bytes, UTF-8 or windows-1252 alike: every byte that shapes such a line is ASCII,
    /// and in both a character outside ASCII never decodes to one, so the bytes can be scanned
    /// before they are decoded.
    void feed(QByteArrayView bytes);
    void feed(QStringView text);
    /// The longest run of backticks, or of tildes, that stands alone on a line.
    qint64 longestRunLength(QChar character) const;
    /// The shortest fence that no line of the contents can close, backticks first.
    CodeFence fence() const;

private:
    enum class Phase { Indent, Run, Trail, Other };
    template <typename Char> void scan(const Char* p, const Char* end);
    void endLine();

    Phase m_phase = Phase::Indent;
    int m_spaces = 0;
    char16_t m_runCharacter = 0;
    qint64 m_run = 0;
    qint64 m_longestBackticks = 0;
    qint64 m_longestTildes = 0;
};

/// The fence for `contents` held at once.
CodeFence FenceFor(QStringView contents);

/// The language word of a code block for the file at `path`, from its extension or name (main.cpp
/// "cpp", Makefile "makefile", ...), case-insensitive; empty when none is known. A word never holds
/// a backtick, so it can follow any fence.
QString LanguageFor(const QString& path);

/// An entry with contents up to the first contents byte: heading, blank line, and for a fenced
/// block the opening fence, language word and line break.
QString MarkdownCodeStart(const QString& displayName, const CodeFence& fence, const QString& language);

/// The contents of a code block as written, piece by piece: as they are between fences, every line
/// but an empty one behind four spaces in an indented block.
class CodeBlockText {
public:
    explicit CodeBlockText(const CodeFence& fence) : m_indented(fence.indented()) {}
    QString next(const QString& piece);
    /// The contents' last character so far, a null QChar while there are none.
    QChar last() const { return m_last; }
    /// Whether the contents so far stop inside a line.
    bool lineOpen() const { return !m_last.isNull() && m_last != u'\n' && m_last != u'\r'; }

private:
    bool m_indented;
    bool m_lineStart = true;
    QChar m_last;
};

/// The rest of an entry with contents: a line break when the contents stopped inside a line,
/// the closing fence and a blank line. `lastCharacter` is the contents' last character, a null
/// QChar when there were none.
QString MarkdownCodeEnd(const CodeFence& fence, QChar lastCharacter);

/// A whole entry with contents held at once (start, contents, end), for small files.
QString MarkdownEntry(const QString& displayName, const QString& path, const QString& contents);

/// An entry whose contents are replaced by `note` (a binary file's BinaryFileNote, ...): heading,
/// blank line, the note as a paragraph and a blank line.
QString MarkdownNoteEntry(const QString& displayName, const QString& note);

/// One line of a names-only listing: the list item and its line break.
QString MarkdownNameLine(const QString& displayName);

} // namespace quillory
