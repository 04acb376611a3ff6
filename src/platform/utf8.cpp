/*
 * Checks UTF-8 piece by piece: an open character's state, the bytes still expected and the bounds
 * of the next one, carries over between calls. Once invalid, the result stays invalid.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace quillory {

void Utf8Validator::feed(QByteArrayView bytes) {
    if (!m_valid)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Most text is ASCII: eight bytes at a time while no sequence is open.
        if (m_pending == 0) {
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                // A byte with its top bit set ends the fast path; the byte-wise loop below handles
                // it.
                if (word & 0x8080808080808080u)
                    break;
                p += 8;
            }
            if (p == end)
                break;
        }
        const unsigned char b = *p++;
        if (m_pending > 0) {
            if (b < m_low || b > m_high) {
                m_valid = false;
                return;
            }
            --m_pending;
            // Only the second byte takes the lead's narrowed bounds (after E0 it must be A0 to
            // BF); later bytes go back to 80 to BF.
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (b < 0x80)
            continue;
        const Utf8Lead lead = Utf8LeadOf(b);
        if (lead.length == 0) {
            m_valid = false;
            return;
        }
        m_pending = lead.length - 1;
        m_low = lead.low;
        m_high = lead.high;
    }
}

} // namespace quillory
