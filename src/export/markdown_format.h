#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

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
/// a paragraph or a list item: every ASCII punctuation character is backslash-escaped, spaces at
/// either end become "&#32;" (a renderer would drop them), and characters that cannot stand in one
/// line become visible symbols: a line feed "␤" (U+2424), other C0 controls their control
/// pictures (tab "␉", carriage return "␍", ...), DEL "␡", and C1 controls and lone surrogates
/// U+FFFD.
QString MarkdownEscaped(const QString& text);

/// A level-2 heading line showing `displayName` as written ("## " and the escaped name, no line break).
QString MarkdownHeading(const QString& displayName);

/// A bullet list line showing `displayName` as written ("- " and the escaped name, no line break).
QString MarkdownListItem(const QString& displayName);

/// The longest run of backticks in contents seen piece by piece; a run split between two pieces
/// counts as one run.
class BacktickRunScanner {
public:
    /// Raw file bytes, UTF-8 or windows-1252 alike: a backtick is the byte 0x60 in both and never
    /// part of another character, so the bytes can be scanned before they are decoded.
    void feed(QByteArrayView bytes);
    void feed(QStringView text);
    qsizetype longestRun() const { return m_longest; }

private:
    qsizetype m_current = 0;
    qsizetype m_longest = 0;
};

/// The backtick fence for contents whose longest backtick run is `longestRun`: one backtick more,
/// and at least three, so no line of the contents can close it.
QString FenceFor(qsizetype longestRun);
QString FenceFor(QStringView contents);

/// The language word of a code block for the file at `path`, from its extension or name (main.cpp
/// "cpp", Makefile "makefile", ...), case-insensitive; empty when none is known. A word never holds
/// a backtick, so it can follow any fence.
QString LanguageFor(const QString& path);

/// An entry with contents up to the first contents byte: heading, blank line, opening fence and
/// language word, line break.
QString MarkdownCodeStart(const QString& displayName, const QString& fence, const QString& language);

/// The rest of an entry with contents: a line break when the contents stopped inside a line,
/// the closing fence and a blank line. `lastCharacter` is the contents' last character, a null
/// QChar when there were none.
QString MarkdownCodeEnd(const QString& fence, QChar lastCharacter);

/// A whole entry with contents held at once (start, contents, end), for small files.
QString MarkdownEntry(const QString& displayName, const QString& path, const QString& contents);

/// An entry whose contents are replaced by `note` (a binary file's BinaryFileNote, ...): heading,
/// blank line, the note as a paragraph and a blank line.
QString MarkdownNoteEntry(const QString& displayName, const QString& note);

/// One line of a names-only listing: the list item and its line break.
QString MarkdownNameLine(const QString& displayName);
