#include "core/exclude_patterns.h"

#include "platform/file_names.h"

#include <optional>

namespace quillory {

namespace {

using Token = CompiledGlob::Token;
using Kind = CompiledGlob::Token::Kind;

// The length of `pattern` without its trailing spaces, a space after an odd run of "\" kept. Only
// spaces: Git keeps a trailing tab.
qsizetype trimmedLength(QByteArrayView pattern) {
    qsizetype n = pattern.size();
    while (n > 0 && pattern.at(n - 1) == ' ') {
        qsizetype slashes = 0;
        while (n - 2 - slashes >= 0 && pattern.at(n - 2 - slashes) == '\\')
            ++slashes;
        if (slashes % 2 == 1)
            break;
        --n;
    }
    return n;
}

// Reads the class that opens at `text[i]` ("["); returns the index past its "]", or -1 when the
// class is never closed.
qsizetype readClass(QByteArrayView text, qsizetype i, CompiledGlob& glob, Token& token) {
    qsizetype k = i + 1;
    if (k < text.size() && (text[k] == '!' || text[k] == '^')) {
        token.negated = true;
        ++k;
    }
    token.firstRange = static_cast<int>(glob.ranges.size());
    const auto readChar = [&](qsizetype& at) {
        if (text[at] == '\\' && at + 1 < text.size())
            ++at;
        return static_cast<unsigned char>(text[at++]);
    };
    bool first = true;
    while (k < text.size()) {
        if (text[k] == ']' && !first) {
            token.rangeCount = static_cast<int>(glob.ranges.size()) - token.firstRange;
            return k + 1;
        }
        first = false;
        const unsigned char low = readChar(k);
        unsigned char high = low;
        if (k + 1 < text.size() && text[k] == '-' && text[k + 1] != ']') {
            ++k;
            high = readChar(k);
        }
        glob.ranges.push_back({low, high});
    }
    return -1;
}

// Turns one pattern into steps, on its bytes. Returns nothing for a blank pattern or a comment,
// and nothing with `problem` set for one the matcher cannot read.
std::optional<CompiledGlob> compile(const QString& pattern, QString& problem) {
    const QByteArray bytes = EncodeFileName(pattern);
    if (bytes.startsWith('#'))
        return std::nullopt;
    QByteArrayView text = QByteArrayView(bytes).first(trimmedLength(bytes));
    if (text.startsWith('!')) {
        problem = QStringLiteral("\"!\" (keep a file back in) is not supported; write \"\\!\" for a name "
                                 "that starts with \"!\"");
        return std::nullopt;
    }
    CompiledGlob glob;
    while (text.endsWith('/')) {
        glob.foldersOnly = true;
        text.chop(1);
    }
    if (text.startsWith('/')) {
        glob.wholePath = true;
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        Token token;
        if (c == '\\') {
            if (i + 1 == text.size()) {
                problem = QStringLiteral("ends with a lone \"\\\"");
                return std::nullopt;
            }
            token.ch = static_cast<unsigned char>(text[i + 1]);
            i += 2;
        } else if (c == '?') {
            token.kind = Kind::AnyChar;
            ++i;
        } else if (c == '[') {
            token.kind = Kind::AnyChar;
            i = readClass(text, i, glob, token);
            if (i < 0) {
                problem = QStringLiteral("\"[\" has no closing \"]\"");
                return std::nullopt;
            }
        } else if (c == '*') {
            qsizetype end = i;
            while (end < text.size() && text[end] == '*')
                ++end;
            // "**" spans folders only as a whole name; elsewhere it is one "*", as in git.
            const bool wholeName =
                glob.tokens.empty() || (glob.tokens.back().kind == Kind::Literal && glob.tokens.back().ch == '/');
            const bool doubled = end - i >= 2 && wholeName;
            if (doubled && end < text.size() && text[end] == '/') {
                token.kind = Kind::AnyFolders;
                i = end + 1;
            } else {
                token.kind = doubled && end == text.size() ? Kind::AnyText : Kind::Star;
                i = end;
            }
        } else {
            token.ch = static_cast<unsigned char>(c);
            ++i;
        }
        if (token.kind == Kind::AnyFolders || (token.kind == Kind::Literal && token.ch == '/'))
            glob.wholePath = true;
        glob.tokens.push_back(token);
    }
    return glob;
}

// Match, or why not: AbortAll when no later start of an enclosing star can help either (the text
// ran out), AbortToStarStar when only a star that crosses "/" can (a "*" met a "/"). These cut
// the backtracking to polynomial time, as git's wildmatch does.
enum class Result { Match, NoMatch, AbortAll, AbortToStarStar };

bool charMatches(const CompiledGlob& glob, const Token& token, unsigned char c) {
    if (c == '/')
        return false;
    if (token.rangeCount == 0)
        return true;
    const auto* begin = glob.ranges.data() + token.firstRange;
    bool inside = false;
    for (const auto* range = begin; range != begin + token.rangeCount && !inside; ++range)
        inside = range->low <= c && c <= range->high;
    return inside != token.negated;
}

Result matchFrom(const CompiledGlob& glob, std::size_t step, QByteArrayView text, qsizetype at) {
    const auto& tokens = glob.tokens;
    for (; step < tokens.size(); ++step) {
        const Token& token = tokens[step];
        switch (token.kind) {
        case Kind::Literal:
        case Kind::AnyChar: {
            if (at == text.size())
                return Result::AbortAll;
            const auto byte = static_cast<unsigned char>(text[at]);
            if (token.kind == Kind::Literal ? byte != token.ch : !charMatches(glob, token, byte))
                return Result::NoMatch;
            ++at;
            break;
        }
        case Kind::Star:
            for (qsizetype from = at;; ++from) {
                const Result rest = matchFrom(glob, step + 1, text, from);
                if (rest != Result::NoMatch)
                    return rest;
                if (from == text.size())
                    return Result::AbortAll;
                if (text[from] == '/')
                    return Result::AbortToStarStar;
            }
        case Kind::AnyText:
        case Kind::AnyFolders:
            if (token.kind == Kind::AnyText && step + 1 == tokens.size())
                return Result::Match;
            for (qsizetype from = at; from <= text.size(); ++from) {
                // "**/" resumes only where a name starts.
                if (token.kind == Kind::AnyFolders && from > at && text[from - 1] != '/')
                    continue;
                const Result rest = matchFrom(glob, step + 1, text, from);
                if (rest != Result::NoMatch && rest != Result::AbortToStarStar)
                    return rest;
            }
            return Result::AbortAll;
        }
    }
    return at == text.size() ? Result::Match : Result::NoMatch;
}

} // namespace

ExcludePatterns::ExcludePatterns(const QStringList& patterns) {
    for (const QString& pattern : patterns) {
        QString ignored;
        if (auto glob = compile(pattern, ignored))
            m_patterns.push_back(std::move(*glob));
    }
}

bool ExcludePatterns::excludes(QStringView relativePath, bool isFolder) const {
    if (m_patterns.empty())
        return false;
    // Matched on the path's bytes, as Git matches them.
    const QByteArray bytes = EncodeFileName(relativePath.toString());
    const QByteArrayView path(bytes);
    const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    for (const CompiledGlob& glob : m_patterns) {
        if (glob.foldersOnly && !isFolder)
            continue;
        if (matchFrom(glob, 0, glob.wholePath ? path : name, 0) == Result::Match)
            return true;
    }
    return false;
}

QString ExcludePatterns::problem(const QString& pattern) {
    QString problem;
    compile(pattern, problem);
    return problem;
}

} // namespace quillory
