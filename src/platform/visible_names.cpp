/*
 * Makes names read as what they hold: VisibleName shows each invisible or direction-changing
 * character as its code point, and WithVisibleControls applies that, then swaps control characters
 * for visible symbols.
 */
#include "platform/visible_names.h"

#include <utility>

namespace quillory {

bool IsDeceptiveFormat(char32_t c) {
    // U+00AD is the lowest code point in the list.
    if (c < 0xAD)
        return false;
    if (c < 0x2000)
        return c == 0xAD || c == 0x61C || c == 0x180E;
    if (c < 0x2100)
        return c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F);
    return c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x1BCA0 && c <= 0x1BCA3) || c == 0xE0001;
}

QString VisibleName(QStringView name) {
    const qsizetype n = name.size();
    qsizetype i = 0;
    // Most names hold none: they are returned without a copy of their characters.
    while (i < n && name[i].unicode() < 0xAD)
        ++i;
    QString out;
    bool changed = false;
    for (; i < n; ++i) {
        char32_t c = name[i].unicode();
        qsizetype width = 1;
        // A surrogate pair is joined first, so characters above U+FFFF such as U+1BCA0 are tested
        // whole.
        if (QChar::isHighSurrogate(c) && i + 1 < n && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            width = 2;
        }
        if (IsDeceptiveFormat(c)) {
            // On the first match, the untouched prefix is copied once; from then on every
            // character is appended.
            if (!std::exchange(changed, true)) {
                out.reserve(n + 16);
                out.append(name.first(i));
            }
            // The code is padded to four hex digits and uppercased: U+00AD shows as "<U+00AD>".
            out += QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        } else if (changed) {
            out.append(name.sliced(i, width));
        }
        // Skips the low half of a joined pair.
        i += width - 1;
    }
    return changed ? out : name.toString();
}

QString WithVisibleControls(const QString& line) {
    const QString text = VisibleName(line);
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // The result of VisibleName is mapped character by character: ESC (0x1B) becomes U+241B.
        if (c < 0x20)
            out += QChar(char16_t(0x2400 + c)); // the control pictures: ␛ for ESC, ␇ for BEL...
        else if (c == 0x7F)
            out += QChar(char16_t(0x2421));
        else if (c >= 0x80 && c < 0xA0)
            out += QChar(u'\uFFFD');
        else
            out += ch;
    }
    return out;
}

} // namespace quillory
