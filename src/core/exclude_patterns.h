#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillory {

/// One exclusion pattern made into steps, so a match reads the pattern text no more.
struct CompiledGlob {
    struct Token {
        enum class Kind : unsigned char {
            Literal,   // the byte `ch`
            AnyChar,   // "?" or a class: one byte other than "/"
            Star,      // "*": any run of bytes other than "/"
            AnyText,   // "**" at the end or alone: any run, "/" included
            AnyFolders // "**/": nothing, or whole folder names each followed by "/"
        };
        Kind kind = Kind::Literal;
        bool negated = false; // a class written "[!...]"
        unsigned char ch = 0;
        // A class is an AnyChar with ranges [firstRange, firstRange + rangeCount); "?" has none.
        int firstRange = 0;
        int rangeCount = 0;
    };
    struct Range {
        unsigned char low;
        unsigned char high;
    };
    std::vector<Token> tokens;
    std::vector<Range> ranges;
    bool foldersOnly = false;
    bool wholePath = false; // matched against the whole relative path, else against the last name
};

/// Patterns a person gives to leave files and folders out of a folder's walk, matched as .gitignore
/// matches them: a pattern without "/" (other than a trailing one) matches a file or folder name at
/// any depth; one with "/" matches the path below the listed folder (a leading "/" anchors it there);
/// a trailing "/" matches folders only; "*" and "?" do not cross "/", "**" does ("**/x", "a/**/b",
/// "a/**"), "[abc]", "[a-z]", "[!a]" classes, "\" escapes the next character. Trailing spaces are
/// dropped unless escaped; a pattern that starts with "#" is a comment ("\#" names a file that
/// starts with "#"). Matching is case-sensitive and, as Git's, on the bytes of the UTF-8 name: "?"
/// and a class take one byte, so "?" does not match "é" (two bytes) and "??" does.
///
/// There is no negation: a pattern that starts with "!" is one problem() reports ("\!" names a file
/// that starts with "!"). Patterns problem() reports are left out of the matcher.
class ExcludePatterns {
public:
    ExcludePatterns() = default;
    /// Empty or blank patterns are ignored.
    explicit ExcludePatterns(const QStringList& patterns);

    bool isEmpty() const { return m_patterns.empty(); }

    /// Whether `relativePath` (below the listed folder, "/"-separated, no leading "/") is left out;
    /// `isFolder` for a folder, whose whole subtree is then skipped by the caller. Only the path
    /// itself is matched: a file inside an excluded folder is not reported here, as the walk never
    /// reaches it.
    bool excludes(QStringView relativePath, bool isFolder) const;

    /// A pattern the matcher cannot read (an unclosed "[", say), with a short reason; empty when it
    /// is fine or blank.
    static QString problem(const QString& pattern);

private:
    std::vector<CompiledGlob> m_patterns;
};

} // namespace quillory
