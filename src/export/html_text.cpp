/*
 * Escapes text for HTML. With Shown breaks, AppendHtmlText first passes the text through
 * VisibleName; AppendEscaped then copies runs of plain characters in one piece and replaces each
 * other character with an entity, a control picture or U+FFFD. HtmlText does the same into a new
 * string.
 */
#include "export/html_text.h"

#include "platform/visible_names.h"

#include <array>

namespace quillory {

namespace {

bool IsNoncharacter(char32_t c) {
    // Noncharacters are U+FDD0 to U+FDEF, plus every code point whose low 16 bits are FFFE or
    // FFFF, such as U+1FFFF.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Which ASCII characters stand for themselves in HTML text and in a quoted attribute: 1 always,
// 2 in contents only.
constexpr std::array<quint8, 128> AsciiPlain = [] {
    // Bit 1 marks characters that are plain everywhere; bit 2 marks tab, LF and FF, which are
    // plain only when breaks are kept. A mask of 3 accepts both.
    std::array<quint8, 128> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[c] = 1;
    for (const char c : {'&', '<', '>', '"', '\''})
        plain[static_cast<unsigned char>(c)] = 0;
    for (const char c : {'\t', '\n', '\f'})
        plain[static_cast<unsigned char>(c)] = 2;
    return plain;
}();

bool IsPlain(char16_t c, quint8 taken) {
    if (c < 0x80)
        return (AsciiPlain[c] & taken) != 0;
    // Non-ASCII is plain from U+00A0 onward, except surrogates, which are checked as pairs below,
    // and BMP noncharacters. C1 controls fall through to escaping.
    return c >= 0xA0 && !QChar::isSurrogate(c) && !(c >= 0xFDD0 && c <= 0xFDEF) && c < 0xFFFE;
}

void AppendEscaped(QString& out, QStringView text, HtmlBreaks breaks);

} // namespace

void AppendHtmlText(QString& out, QStringView text, HtmlBreaks breaks) {
    if (breaks == HtmlBreaks::Shown) {
        const QString visible = VisibleName(text);
        AppendEscaped(out, visible, breaks);
        return;
    }
    AppendEscaped(out, text, breaks);
}

QString HtmlText(QStringView text, HtmlBreaks breaks) {
    QString out;
    AppendHtmlText(out, text, breaks);
    return out;
}

namespace {

void AppendEscaped(QString& out, QStringView text, HtmlBreaks breaks) {
    const qsizetype n = text.size();
    out.reserve(out.size() + n + n / 8);
    const bool keep = breaks == HtmlBreaks::Kept;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const quint8 taken = keep ? 3 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        // Most text needs nothing: it goes in as one piece.
        qsizetype plain = i;
        while (plain < n && IsPlain(units[plain], taken))
            ++plain;
        // After a plain run, i points at the first character that needs work, and the loop's ++i
        // after each continue moves past it.
        if (plain > i) {
            out.append(text.sliced(i, plain - i));
            i = plain;
            if (i == n)
                break;
        }
        const char16_t c = units[i];
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        case u'\'':
            out += QLatin1String("&#39;");
            continue;
        case u'\n':
            // "␤", as the Markdown listing shows a line break in a name
            out += keep ? QChar(c) : QChar(0x2424);
            continue;
        case u'\t':
        case u'\f':
            // Unless breaks are kept, tab U+0009 becomes U+2409 and form feed U+000C becomes
            // U+240C.
            out += keep ? QChar(c) : QChar(0x2400 + c);
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            // Other C0 controls become their control picture, so U+0001 gives U+2401; DEL has its
            // own picture, U+2421.
            out += QChar(0x2400 + c);
        } else if (c == 0x7F) {
            out += QChar(0x2421);
        } else if (c >= 0x80 && c <= 0x9F) {
            out += QChar(0xFFFD);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            if (IsNoncharacter(u)) {
                out += QChar(0xFFFD);
            } else {
                out += QChar(c);
                out += text[i + 1];
            }
            ++i;
        } else if (QChar::isSurrogate(c) || IsNoncharacter(c)) {
            out += QChar(0xFFFD);
        } else {
            out += QChar(c);
        }
    }
}

} // namespace

} // namespace quillory
