#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory {

/// Writes eight UTF-16 units to `out` as one byte each when every one is printable ASCII (space to
/// "~") other than the `special` characters, and returns true; writes nothing and returns false
/// otherwise, and always where the processor lacks SSE2 (every x86-64 has it). The document
/// writers copy runs of plain text with it and take everything else the long way.
template <class... Special> bool CopyEightPlain(const char16_t* s, char* out, Special... special) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // Signed compares: units from 0x8000 up count as below the space.
    __m128i unplain = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
    ((unplain = _mm_or_si128(unplain, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(special))))), ...);
    if (_mm_movemask_epi8(unplain) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    return true;
#else
    (void)s, (void)out, ((void)special, ...);
    return false;
#endif
}

} // namespace quillory
