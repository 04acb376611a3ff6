/*
 * Classifies characters for printing in a character grid: whether they print at all, whether they
 * are dropped unseen, and how many cells they fill. PrintableLine is built on the first two: it
 * pairs surrogates into code points, spells C0 and C1 controls as their code, turns other
 * unprintable characters into Placeholder and drops invisible format characters.
 */
#include "listing/printable_text.h"

#include "platform/visible_names.h"

#include <QList>

namespace quillory {

bool IsUnprintable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    // Below the surrogates, only the two separators are unprintable once the controls are ruled
    // out.
    if (c < 0xD800)
        return c == 0x2028 || c == 0x2029;
    if (c <= 0xDFFF || c > 0x10FFFF)
        return true;
    // The mask catches the last two code points of every plane, such as 0x1FFFE and 0x1FFFF.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool IsInvisibleFormat(char32_t c) {
    return c >= 0xAD && QChar::category(c) == QChar::Other_Format;
}

int CellsOf(char32_t c) {
    // No combining mark lies below U+0300, so these skip the category lookup.
    if (c < 0x300)
        return 1;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
        return 0;
    if (c >= 0x1160 && c <= 0x11FF) // Hangul vowels and final consonants join the syllable before
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
                      (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x2FFFD) ||
                      (c >= 0x30000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

QString PrintableLine(const QString& line) {
    const QString text = VisibleName(line);
    QString out;
    out.reserve(text.size());
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A lone surrogate stays as it is and falls to Placeholder below.
        char32_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        // Named by its code, as VisibleName names a bidi control: the fonts at hand have no control
        // pictures, and a placeholder would not say which character it stands for.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
            continue;
        }
        if (IsUnprintable(c))
            c = Placeholder;
        if (!IsInvisibleFormat(c))
            out += QStringView(QChar::fromUcs4(c));
    }
    return out;
}

char32_t Precomposed(char32_t letter, char32_t mark) {
    const char32_t pair[] = {letter, mark};
    const QList<uint> code = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
    // A pair with no composed form normalizes to two code points and gives 0.
    return code.size() == 1 ? code.first() : 0;
}

} // namespace quillory
