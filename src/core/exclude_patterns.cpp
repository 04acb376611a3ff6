#include "core/exclude_patterns.h"

#include <optional>

namespace quillory {

namespace {

using Token = CompiledGlob::Token;
using Kind = CompiledGlob::Token::Kind;

// The length of `pattern` without its trailing blanks, a blank after an odd run of "\" kept.
qsizetype trimmedLength(const QString& pattern) {
    qsizetype n = pattern.size();
    while (n > 0 && pattern.at(n - 1).isSpace()) {
        qsizetype slashes = 0;
        while (n - 2 - slashes >= 0 && pattern.at(n - 2 - slashes) == u'\\')
            ++slashes;
        if (slashes % 2 == 1)
            break;
        --n;
    }
    return n;
}

// Reads the class that opens at `text[i]` ("["); returns the index past its "]", or -1 when the
// class is never closed.
qsizetype readClass(QStringView text, qsizetype i, CompiledGlob& glob, Token& token) {
    qsizetype k = i + 1;
    if (k < text.size() && (text[k] == u'!' || text[k] == u'^')) {
        token.negated = true;
        ++k;
    }
    token.firstRange = static_cast<int>(glob.ranges.size());
    const auto readChar = [&](qsizetype& at) {
        if (text[at] == u'\\' && at + 1 < text.size())
            ++at;
        return text[at++].unicode();
    };
    bool first = true;
    while (k < text.size()) {
        if (text[k] == u']' && !first) {
            token.rangeCount = static_cast<int>(glob.ranges.size()) - token.firstRange;
            return k + 1;
        }
        first = false;
        const char16_t low = readChar(k);
        char16_t high = low;
        if (k + 1 < text.size() && text[k] == u'-' && text[k + 1] != u']') {
            ++k;
            high = readChar(k);
        }
        glob.ranges.push_back({low, high});
    }
    return -1;
}

// Turns one pattern into steps. Returns nothing for a blank pattern, and nothing with `problem`
// set for one the matcher cannot read.
std::optional<CompiledGlob> compile(const QString& pattern, QString& problem) {
    QStringView text = QStringView(pattern).first(trimmedLength(pattern));
    if (text.startsWith(u'!')) {
        problem = QStringLiteral("\"!\" (keep a file back in) is not supported; write \"\\!\" for a name "
                                 "that starts with \"!\"");
        return std::nullopt;
    }
    CompiledGlob glob;
    while (text.endsWith(u'/')) {
        glob.foldersOnly = true;
        text.chop(1);
    }
    if (text.startsWith(u'/')) {
        glob.wholePath = true;
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        Token token;
        if (c == u'\\') {
            if (i + 1 == text.size()) {
                problem = QStringLiteral("ends with a lone \"\\\"");
                return std::nullopt;
            }
            token.ch = text[i + 1].unicode();
            i += 2;
        } else if (c == u'?') {
            token.kind = Kind::AnyChar;
            ++i;
        } else if (c == u'[') {
            token.kind = Kind::AnyChar;
            i = readClass(text, i, glob, token);
            if (i < 0) {
                problem = QStringLiteral("\"[\" has no closing \"]\"");
                return std::nullopt;
            }
        } else if (c == u'*') {
            qsizetype end = i;
            while (end < text.size() && text[end] == u'*')
                ++end;
            // "**" spans folders only as a whole name; elsewhere it is one "*", as in git.
            const bool wholeName =
                glob.tokens.empty() || (glob.tokens.back().kind == Kind::Literal && glob.tokens.back().ch == u'/');
            const bool doubled = end - i >= 2 && wholeName;
            if (doubled && end < text.size() && text[end] == u'/') {
                token.kind = Kind::AnyFolders;
                i = end + 1;
            } else {
                token.kind = doubled && end == text.size() ? Kind::AnyText : Kind::Star;
                i = end;
            }
        } else {
            token.ch = c.unicode();
            ++i;
        }
        if (token.kind == Kind::AnyFolders || (token.kind == Kind::Literal && token.ch == u'/'))
            glob.wholePath = true;
        glob.tokens.push_back(token);
    }
    return glob;
}

// Match, or why not: AbortAll when no later start of an enclosing star can help either (the text
// ran out), AbortToStarStar when only a star that crosses "/" can (a "*" met a "/"). These cut
// the backtracking to polynomial time, as git's wildmatch does.
enum class Result { Match, NoMatch, AbortAll, AbortToStarStar };

bool charMatches(const CompiledGlob& glob, const Token& token, QChar c) {
    if (c == u'/')
        return false;
    if (token.rangeCount == 0)
        return true;
    const auto* begin = glob.ranges.data() + token.firstRange;
    bool inside = false;
    for (const auto* range = begin; range != begin + token.rangeCount && !inside; ++range)
        inside = range->low <= c.unicode() && c.unicode() <= range->high;
    return inside != token.negated;
}

Result matchFrom(const CompiledGlob& glob, std::size_t step, QStringView text, qsizetype at) {
    const auto& tokens = glob.tokens;
    for (; step < tokens.size(); ++step) {
        const Token& token = tokens[step];
        switch (token.kind) {
        case Kind::Literal:
        case Kind::AnyChar:
            if (at == text.size())
                return Result::AbortAll;
            if (token.kind == Kind::Literal ? text[at] != token.ch : !charMatches(glob, token, text[at]))
                return Result::NoMatch;
            ++at;
            break;
        case Kind::Star:
            for (qsizetype from = at;; ++from) {
                const Result rest = matchFrom(glob, step + 1, text, from);
                if (rest != Result::NoMatch)
                    return rest;
                if (from == text.size())
                    return Result::AbortAll;
                if (text[from] == u'/')
                    return Result::AbortToStarStar;
            }
        case Kind::AnyText:
        case Kind::AnyFolders:
            if (token.kind == Kind::AnyText && step + 1 == tokens.size())
                return Result::Match;
            for (qsizetype from = at; from <= text.size(); ++from) {
                // "**/" resumes only where a name starts.
                if (token.kind == Kind::AnyFolders && from > at && text[from - 1] != u'/')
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
    const QStringView name = relativePath.sliced(relativePath.lastIndexOf(u'/') + 1);
    for (const CompiledGlob& glob : m_patterns) {
        if (glob.foldersOnly && !isFolder)
            continue;
        if (matchFrom(glob, 0, glob.wholePath ? relativePath : name, 0) == Result::Match)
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
