#pragma once

#include <QByteArrayView>

namespace quillory {

// UTF-8 as Unicode bounds it: no overlong forms, no encoded surrogates, nothing past U+10FFFF.

/// What the first byte of a character tells: how many bytes the character takes (0 when the byte
/// starts none) and the bounds of its second byte; the bytes after that are 80 to BF.
struct Utf8Lead {
    int length;
    unsigned char low;
    unsigned char high;
};

constexpr Utf8Lead Utf8LeadOf(unsigned char c) {
    if (c < 0x80)
        return {1, 0x80, 0xBF};
    if (c >= 0xC2 && c <= 0xDF)
        return {2, 0x80, 0xBF};
    if (c >= 0xE0 && c <= 0xEF)
        return {3, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    if (c >= 0xF0 && c <= 0xF4)
        return {4, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0x80, 0xBF};
}

/// The length of the valid UTF-8 character at p[i] of n bytes, or 0 when the byte there starts none.
inline int Utf8SequenceLength(const unsigned char* p, qsizetype i, qsizetype n) {
    const Utf8Lead lead = Utf8LeadOf(p[i]);
    if (lead.length <= 1)
        return lead.length;
    if (i + lead.length > n || p[i + 1] < lead.low || p[i + 1] > lead.high)
        return 0;
    for (int k = 2; k < lead.length; ++k)
        if (p[i + k] < 0x80 || p[i + k] > 0xBF)
            return 0;
    return lead.length;
}

/// Checks bytes for UTF-8 as they come, in pieces that may split a character.
class Utf8Validator {
public:
    void feed(QByteArrayView bytes);
    /// Whether everything fed so far is UTF-8 (a character still open counts as valid).
    bool validSoFar() const { return m_valid; }
    /// Whether everything fed is UTF-8 with no character left open.
    bool valid() const { return m_valid && m_pending == 0; }

private:
    bool m_valid = true;
    int m_pending = 0;          // continuation bytes still expected
    unsigned char m_low = 0x80; // bounds of the next continuation byte
    unsigned char m_high = 0xBF;
};

} // namespace quillory
