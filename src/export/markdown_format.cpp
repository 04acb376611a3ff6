#include "export/markdown_format.h"

#include <array>
#include <utility>

namespace {

bool IsAsciiPunctuation(char16_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// A character that cannot stand in one line of Markdown as itself, as the symbol shown for it;
// 0 when it can.
char16_t VisibleSymbolFor(char16_t c) {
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
    for (const auto& [known, language] : table)
        if (key.compare(known, Qt::CaseInsensitive) == 0)
            return language.toString();
    return {};
}

} // namespace

QString MarkdownEscaped(const QString& text) {
    const qsizetype n = text.size();
    qsizetype leading = 0;
    while (leading < n && text.at(leading) == u' ')
        ++leading;
    qsizetype trailing = 0;
    while (trailing < n - leading && text.at(n - 1 - trailing) == u' ')
        ++trailing;

    QString out;
    out.reserve(n + n / 4 + 16);
    static const QString Space = QStringLiteral("&#32;");
    for (qsizetype i = 0; i < leading; ++i)
        out += Space;
    for (qsizetype i = leading; i < n - trailing; ++i) {
        const char16_t c = text.at(i).unicode();
        if (IsAsciiPunctuation(c)) {
            out += u'\\';
            out += QChar(c);
        } else if (const char16_t symbol = VisibleSymbolFor(c)) {
            out += QChar(symbol);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n - trailing &&
                   QChar::isLowSurrogate(text.at(i + 1).unicode())) {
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

void BacktickRunScanner::feed(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c == '`') {
            if (++m_current > m_longest)
                m_longest = m_current;
        } else {
            m_current = 0;
        }
    }
}

void BacktickRunScanner::feed(QStringView text) {
    for (const QChar c : text) {
        if (c == u'`') {
            if (++m_current > m_longest)
                m_longest = m_current;
        } else {
            m_current = 0;
        }
    }
}

QString FenceFor(qsizetype longestRun) {
    return QString(qMax<qsizetype>(3, longestRun + 1), u'`');
}

QString FenceFor(QStringView contents) {
    BacktickRunScanner scanner;
    scanner.feed(contents);
    return FenceFor(scanner.longestRun());
}

QString LanguageFor(const QString& path) {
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
    if (const QString language = LookUp(Names, name); !language.isEmpty())
        return language;

    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) // no extension, or a hidden file's name such as ".profile"
        return {};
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

QString MarkdownCodeStart(const QString& displayName, const QString& fence, const QString& language) {
    return MarkdownHeading(displayName) + QStringLiteral("\n\n") + fence + language + u'\n';
}

QString MarkdownCodeEnd(const QString& fence, QChar lastCharacter) {
    const bool openLine = !lastCharacter.isNull() && lastCharacter != u'\n' && lastCharacter != u'\r';
    return (openLine ? QStringLiteral("\n") : QString()) + fence + QStringLiteral("\n\n");
}

QString MarkdownEntry(const QString& displayName, const QString& path, const QString& contents) {
    const QString fence = FenceFor(contents);
    const QChar last = contents.isEmpty() ? QChar() : contents.back();
    return MarkdownCodeStart(displayName, fence, LanguageFor(path)) + contents + MarkdownCodeEnd(fence, last);
}

QString MarkdownNoteEntry(const QString& displayName, const QString& note) {
    return MarkdownHeading(displayName) + QStringLiteral("\n\n") + MarkdownEscaped(note) + QStringLiteral("\n\n");
}

QString MarkdownNameLine(const QString& displayName) {
    return MarkdownListItem(displayName) + u'\n';
}
