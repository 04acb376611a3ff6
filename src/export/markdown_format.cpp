/*
 * Turns display names and file contents into Markdown for the listing. MarkdownEscaped makes a
 * name read literally in a heading or list item: it backslash-escapes characters that could start
 * inline markup or a block marker, writes edge spaces as character references and shows control
 * characters as symbols. FenceScanner reads contents line by line, from bytes or UTF-16, looking
 * for backtick and tilde runs that could close a fence, and fence() picks one longer than all of
 * them. LanguageFor names a code block's language from the file name. The MarkdownCode functions
 * and CodeBlockText assemble the block around the contents.
 */
#include "export/markdown_format.h"

#include "platform/visible_names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillory {

namespace {

bool IsAsciiLetterOrDigit(char16_t c) {
    // ASCII only, as entity names and numbers use plain letters and digits.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters that start inline markup anywhere in a line: emphasis, code spans, links, autolinks
// and raw HTML, backslash escapes.
bool AlwaysEscaped(char16_t c) {
    switch (c) {
    case u'\\':
    case u'*':
    case u'`':
    case u'[':
    case u']':
    case u'<':
        return true;
    default:
        return false;
    }
}

// An underscore run between two letters or digits can neither open nor close emphasis, so
// "main_window" stays as typed; anywhere else it could.
bool UnderscoreRunIsInert(const QString& text, qsizetype first, qsizetype end) {
    // Both neighbours must exist, so a run at either end of the text is escaped.
    return first > 0 && end < text.size() && text.at(first - 1).isLetterOrNumber() && text.at(end).isLetterOrNumber();
}

// "&" followed by what reads as an entity ("&amp;", "&#65;", "&copy;") would show as its character.
bool AmpersandStartsEntity(const QString& text, qsizetype at) {
    // "&amp;" stops at the ';' after three letters and counts. "& x" and "&amp" with no ';' do not
    // count, so they stay unescaped.
    qsizetype i = at + 1;
    while (i < text.size() && (IsAsciiLetterOrDigit(text.at(i).unicode()) || text.at(i) == u'#'))
        ++i;
    return i > at + 1 && i < text.size() && text.at(i) == u';';
}

// Where a block marker at the start of the text ends, -1 for none: a leading "-", "+" or ">", a
// heading's "#" run followed by a space or nothing, and the "." or ")" of "12. x" or "3)". Heading
// text is inline, but a list item or a paragraph could open such a block.
qsizetype LeadingMarkerAt(const QString& text, qsizetype start) {
    const qsizetype n = text.size();
    if (start >= n)
        return -1;
    const QChar first = text.at(start);
    // These markers are one character long; the position returned is the one to backslash-escape.
    if (first == u'-' || first == u'+' || first == u'>')
        return start;
    auto spaceOrEnd = [&](qsizetype i) { return i >= n || text.at(i) == u' '; };
    qsizetype i = start;
    if (first == u'#') {
        while (i < n && text.at(i) == u'#')
            ++i;
        // One to six '#' followed by a space or the end count: "# a" and "###" are marked, while
        // "#######" and "#tag" are not.
        return i - start <= 6 && spaceOrEnd(i) ? start : -1;
    }
    // At most nine digits are taken, as an ordered list number allows. For "12. x" the '.' is
    // returned, giving "12\. x".
    while (i < n && i - start < 9 && text.at(i) >= u'0' && text.at(i) <= u'9')
        ++i;
    if (i > start && i < n && (text.at(i) == u'.' || text.at(i) == u')') && spaceOrEnd(i + 1))
        return i;
    return -1;
}

// The first "#" of a run that a heading would take for its closing sequence: one that ends the
// text and stands after a space or alone.
qsizetype ClosingHashesAt(const QString& text, qsizetype start, qsizetype end) {
    qsizetype i = end;
    while (i > start && text.at(i - 1) == u'#')
        --i;
    if (i == end)
        return -1;
    // "notes #" returns the '#', and so does an all-'#' text; "C#" returns -1 because a letter
    // stands before the run.
    return i == start || text.at(i - 1) == u' ' ? i : -1;
}

// A character that cannot stand in one line of Markdown as itself, as the symbol shown for it;
// 0 when it can.
char16_t VisibleSymbolFor(char16_t c) {
    // A line feed shows as U+2424, other C0 controls as U+2400 plus their code, DEL as U+2421, and
    // C1 controls as U+FFFD.
    if (c == u'\n')
        return 0x2424;
    if (c < 0x20)
        return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F)
        return 0x2421;
    if (c >= 0x80 && c < 0xA0)
        return 0xFFFD;
    return 0;
}

// The language a table gives `key`, compared without case; empty when it has none.
template <std::size_t N>
QString LookUp(const std::array<std::pair<QStringView, QStringView>, N>& table, QStringView key) {
    // A linear, case-insensitive scan in which the first matching key wins.
    for (const auto& [known, language] : table)
        if (key.compare(known, Qt::CaseInsensitive) == 0)
            return language.toString();
    return {};
}

} // namespace

QString MarkdownEscaped(const QString& name) {
    // VisibleName is applied first, so each later test sees the text as it will be shown.
    const QString text = VisibleName(name);
    const qsizetype n = text.size();
    qsizetype leading = 0;
    while (leading < n && text.at(leading) == u' ')
        ++leading;
    qsizetype trailing = 0;
    // Trailing spaces are counted only up to the leading run, so an all-space name is all leading:
    // "   " gives three leading and none trailing.
    while (trailing < n - leading && text.at(n - 1 - trailing) == u' ')
        ++trailing;
    const qsizetype end = n - trailing;
    const qsizetype marker = LeadingMarkerAt(text, leading);
    const qsizetype closingHashes = ClosingHashesAt(text, leading, end);
    // GitHub strikes out text between tildes; a lone one ("notes.txt~") stays as typed.
    const bool escapeTildes = text.count(u'~') > 1;

    QString out;
    out.reserve(n + n / 8 + 16);
    // Edge spaces become "&#32;", which a heading keeps where it would trim a literal space: "  a
    // " gives "&#32;&#32;a&#32;".
    static const QString Space = QStringLiteral("&#32;");
    for (qsizetype i = 0; i < leading; ++i)
        out += Space;
    for (qsizetype i = leading; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'_') {
            qsizetype runEnd = i;
            while (runEnd < end && text.at(runEnd) == u'_')
                ++runEnd;
            // The run must also end before the trailing spaces. Every underscore in a run is
            // treated alike, so "a__b" stays as typed and "__init" becomes "\_\_init".
            const bool inert = UnderscoreRunIsInert(text, i, runEnd) && runEnd < end;
            for (; i < runEnd; ++i)
                out += inert ? QStringLiteral("_") : QStringLiteral("\\_");
            // Steps back onto the run's last underscore, since the loop's ++i moves past it.
            --i;
        } else if (AlwaysEscaped(c) || i == marker || i == closingHashes || (c == u'~' && escapeTildes) ||
                   (c == u'&' && AmpersandStartsEntity(text, i))) {
            out += u'\\';
            out += QChar(c);
        } else if (const char16_t symbol = VisibleSymbolFor(c)) {
            out += QChar(symbol);
        } else if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += QChar(c);
            out += text.at(++i);
        } else if (QChar::isSurrogate(c)) {
            out += QChar(0xFFFD);
        } else {
            out += QChar(c);
        }
    }
    for (qsizetype i = 0; i < trailing; ++i)
        out += Space;
    return out;
}

QString MarkdownHeading(const QString& displayName) {
    return QStringLiteral("## ") + MarkdownEscaped(displayName);
}

QString MarkdownListItem(const QString& displayName) {
    return QStringLiteral("- ") + MarkdownEscaped(displayName);
}

template <typename Char> void FenceScanner::scan(const Char* p, const Char* end) {
    // A line counts as a possible closing fence only if it holds up to three spaces, one run of a
    // single fence character, and then only spaces or tabs. The phases follow that pattern through
    // the line.
    while (p < end) {
        const char16_t c = static_cast<char16_t>(*p);
        // Both '\r' and '\n' end a line, so "\r\n" ends one line and then an empty one, which
        // records nothing.
        if (c == u'\n' || c == u'\r') {
            endLine();
            ++p;
            continue;
        }
        switch (m_phase) {
        case Phase::Indent:
            // A fourth space moves the line to Other, because such a line is indented code, not a
            // fence.
            if (c == u' ' && m_spaces < 3) {
                ++m_spaces;
            } else if (c == u'`' || c == u'~') {
                m_phase = Phase::Run;
                m_runCharacter = c;
                m_run = 1;
            } else {
                m_phase = Phase::Other;
            }
            break;
        case Phase::Run:
            if (c == m_runCharacter)
                ++m_run;
            else
                m_phase = c == u' ' || c == u'\t' ? Phase::Trail : Phase::Other;
            break;
        case Phase::Trail:
            if (c != u' ' && c != u'\t')
                m_phase = Phase::Other;
            break;
        case Phase::Other:
            // Nothing more in this line matters: on to its end.
            while (p < end && *p != Char('\n') && *p != Char('\r'))
                ++p;
            continue;
        }
        ++p;
    }
}

void FenceScanner::endLine() {
    if (m_phase == Phase::Run || m_phase == Phase::Trail) {
        // Only lines that end in Run or Trail are recorded, each against its own character.
        qint64& longest = m_runCharacter == u'`' ? m_longestBackticks : m_longestTildes;
        longest = std::max(longest, m_run);
    }
    m_phase = Phase::Indent;
    m_spaces = 0;
    m_run = 0;
}

void FenceScanner::feed(QByteArrayView bytes) {
    // Raw bytes are scanned as unsigned values. The bytes of multi-byte characters are 0x80 or
    // more and never equal the ASCII characters compared.
    scan(reinterpret_cast<const unsigned char*>(bytes.data()),
         reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
}

void FenceScanner::feed(QStringView text) {
    scan(text.utf16(), text.utf16() + text.size());
}

qint64 FenceScanner::longestRunLength(QChar character) const {
    const bool backticks = character == u'`';
    qint64 longest = backticks ? m_longestBackticks : m_longestTildes;
    // The line still open ends with the contents.
    if ((m_phase == Phase::Run || m_phase == Phase::Trail) && m_runCharacter == character.unicode())
        longest = std::max(longest, m_run);
    return longest;
}

CodeFence FenceScanner::fence() const {
    for (const QChar character : {QChar(u'`'), QChar(u'~')}) {
        // Backticks are tried first. Below LongestFence, contents with a "````" line get a fence
        // of five backticks, and contents with no run get three.
        const qint64 longest = longestRunLength(character);
        if (longest < LongestFence)
            return {character, std::max<qsizetype>(3, longest + 1)};
    }
    // Neither character fits below LongestFence, so the result is an empty fence with no character
    // and length 0.
    return {QChar(), 0};
}

CodeFence FenceFor(QStringView contents) {
    FenceScanner scanner;
    scanner.feed(contents);
    return scanner.fence();
}

QString LanguageFor(const QString& path) {
    // Both separators are looked for. With neither, lastIndexOf gives -1 and the whole path is the
    // name.
    const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView name = QStringView(path).sliced(slash + 1);

    // Files known by their whole name.
    static const std::array<std::pair<QStringView, QStringView>, 5> Names = {{
        {u"makefile", u"makefile"},
        {u"gnumakefile", u"makefile"},
        {u"dockerfile", u"dockerfile"},
        {u"containerfile", u"dockerfile"},
        {u"cmakelists.txt", u"cmake"},
    }};
    if (QString language = LookUp(Names, name); !language.isEmpty())
        return language;

    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) // no extension, or a hidden file's name such as ".profile"
        return {};
    // The extension is what follows the last dot: "archive.tar.gz" looks up "gz", which has no
    // language here.
    const QStringView extension = name.sliced(dot + 1);
    static const std::array<std::pair<QStringView, QStringView>, 55> Extensions = {{
        {u"cpp", u"cpp"},
        {u"cc", u"cpp"},
        {u"cxx", u"cpp"},
        {u"c++", u"cpp"},
        {u"h", u"cpp"},
        {u"hpp", u"cpp"},
        {u"hh", u"cpp"},
        {u"hxx", u"cpp"},
        {u"ipp", u"cpp"},
        {u"inl", u"cpp"},
        {u"c", u"c"},
        {u"py", u"python"},
        {u"pyw", u"python"},
        {u"js", u"javascript"},
        {u"mjs", u"javascript"},
        {u"cjs", u"javascript"},
        {u"ts", u"typescript"},
        {u"rs", u"rust"},
        {u"go", u"go"},
        {u"java", u"java"},
        {u"kt", u"kotlin"},
        {u"kts", u"kotlin"},
        {u"cs", u"csharp"},
        {u"rb", u"ruby"},
        {u"php", u"php"},
        {u"sh", u"bash"},
        {u"bash", u"bash"},
        {u"ps1", u"powershell"},
        {u"sql", u"sql"},
        {u"html", u"html"},
        {u"htm", u"html"},
        {u"css", u"css"},
        {u"xml", u"xml"},
        {u"json", u"json"},
        {u"yaml", u"yaml"},
        {u"yml", u"yaml"},
        {u"toml", u"toml"},
        {u"md", u"markdown"},
        {u"markdown", u"markdown"},
        {u"txt", u"text"},
        {u"bas", u"vb"},
        {u"vb", u"vb"},
        {u"frm", u"vb"},
        {u"cls", u"vb"},
        {u"pas", u"pascal"},
        {u"lua", u"lua"},
        {u"pl", u"perl"},
        {u"pm", u"perl"},
        {u"r", u"r"},
        {u"swift", u"swift"},
        {u"m", u"objectivec"},
        {u"cmake", u"cmake"},
        {u"mk", u"makefile"},
        {u"dockerfile", u"dockerfile"},
        {u"bat", u"batch"},
    }};
    return LookUp(Extensions, extension);
}

QString MarkdownCodeStart(const QString& displayName, const CodeFence& fence, const QString& language) {
    const QString start = MarkdownHeading(displayName) + QStringLiteral("\n\n");
    // An indented block has no opening fence line, so the language word is dropped.
    return fence.indented() ? start : start + fence.text() + language + u'\n';
}

QString CodeBlockText::next(const QString& piece) {
    if (piece.isEmpty())
        return piece;
    // The last character is kept even when not indenting, so MarkdownCodeEnd can tell whether the
    // block ends mid-line.
    m_last = piece.back();
    if (!m_indented)
        return piece;
    QString out;
    out.reserve(piece.size() + piece.size() / 8 + 4);
    static const QString Indent = QStringLiteral("    ");
    for (const QChar c : piece) {
        const bool lineEnd = c == u'\n' || c == u'\r';
        // m_lineStart carries over between pieces, so a line split across two pieces gets one
        // indent. Empty lines and the '\n' of "\r\n" get none.
        if (m_lineStart && !lineEnd)
            out += Indent;
        m_lineStart = lineEnd;
        out += c;
    }
    return out;
}

QString MarkdownCodeEnd(const CodeFence& fence, QChar lastCharacter) {
    // A null last character gets no extra line feed. Otherwise one is added when the contents end
    // mid-line, so the fence starts its own line.
    const bool openLine = !lastCharacter.isNull() && lastCharacter != u'\n' && lastCharacter != u'\r';
    return (openLine ? QStringLiteral("\n") : QString()) + fence.text() +
           (fence.indented() ? QStringLiteral("\n") : QStringLiteral("\n\n"));
}

QString MarkdownEntry(const QString& displayName, const QString& path, const QString& contents) {
    // Builds an entry from contents held whole, scanning them for the fence before writing them.
    const CodeFence fence = FenceFor(contents);
    CodeBlockText text(fence);
    const QString body = text.next(contents);
    return MarkdownCodeStart(displayName, fence, LanguageFor(path)) + body + MarkdownCodeEnd(fence, text.last());
}

QString MarkdownNoteEntry(const QString& displayName, const QString& note) {
    // The note is escaped like a name, so any markup characters in it read literally.
    return MarkdownHeading(displayName) + QStringLiteral("\n\n") + MarkdownEscaped(note) + QStringLiteral("\n\n");
}

QString MarkdownNameLine(const QString& displayName) {
    return MarkdownListItem(displayName) + u'\n';
}

} // namespace quillory
