#pragma once

#include <QChar>
#include <QtGlobal>

namespace quillory {

/// U+FFFD in UTF-8, written for what XML text cannot hold.
inline constexpr char XmlReplacement[] = "\xEF\xBF\xBD";

/// Puts the UTF-16 unit s[i] of n through `out` as XML text in UTF-8 and returns the position
/// after it: "&", "<" and ">" as entities, other ASCII as itself, a surrogate pair as one
/// character, and a lone surrogate, U+FFFE or U+FFFF, which XML cannot hold, as U+FFFD. Each
/// writer decides first what becomes of control characters. `out` takes put(char) and
/// put(const char*, length).
template <class Out> qsizetype PutXmlUnit(Out& out, const char16_t* s, qsizetype i, qsizetype n) {
    const char16_t c = s[i++];
    if (c < 0x80) {
        if (c == u'&')
            out.put("&amp;", 5);
        else if (c == u'<')
            out.put("&lt;", 4);
        else if (c == u'>')
            out.put("&gt;", 4);
        else
            out.put(static_cast<char>(c));
    } else if (c < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        out.put(bytes, 2);
    } else if (QChar::isSurrogate(c)) {
        if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(s[i])) {
            const char32_t u = QChar::surrogateToUcs4(c, s[i++]);
            const char bytes[] = {static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                                  static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
            out.put(bytes, 4);
        } else {
            out.put(XmlReplacement, 3);
        }
    } else if (c >= 0xFFFE) {
        out.put(XmlReplacement, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
        out.put(bytes, 3);
    }
    return i;
}

} // namespace quillory
