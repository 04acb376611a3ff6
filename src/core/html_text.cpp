/*
 * Escapes text for HTML. The five markup characters become entities, and invisible control
 * characters become visible Control Pictures symbols. C1 controls, unpaired surrogates and
 * noncharacters become U+FFFD.
 */
#include "core/html_text.h"

namespace quillory {

namespace {

bool IsNoncharacter(char32_t c) {
    // Matches U+FDD0..U+FDEF and every code point whose low 16 bits are FFFE or FFFF, such as
    // U+1FFFF.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

} // namespace

void AppendHtmlText(QString& out, QStringView text, HtmlBreaks breaks) {
    const qsizetype n = text.size();
    // The extra eighth leaves room for entities, which lengthen the text.
    out.reserve(out.size() + n + n / 8);
    const bool keep = breaks == HtmlBreaks::Kept;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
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
            // Tab (0x09) becomes U+2409 and form feed (0x0C) becomes U+240C.
            out += keep ? QChar(c) : QChar(0x2400 + c);
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            // Other C0 controls map the same way, so carriage return 0x0D becomes U+240D.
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

QString HtmlText(QStringView text, HtmlBreaks breaks) {
    QString out;
    AppendHtmlText(out, text, breaks);
    return out;
}

} // namespace quillory
