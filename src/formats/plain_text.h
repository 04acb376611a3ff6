#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Writes eight UTF-16 units to `out` as one byte each when every one is printable ASCII (space to
/// "~") other than the three `special` characters, and returns true; writes nothing and returns
/// false otherwise, and always where the processor lacks SSE2 (every x86-64 has it). The document
/// writers copy runs of plain text with it and take everything else the long way.
inline bool CopyEightPlain(const char16_t* s, char* out, char16_t a, char16_t b, char16_t c) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // Signed compares: units from 0x8000 up count as below the space.
    __m128i special = _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7E)));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(a))));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(b))));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c))));
    if (_mm_movemask_epi8(special) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    return true;
#else
    (void)s, (void)out, (void)a, (void)b, (void)c;
    return false;
#endif
}
