#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vhtool {

// Scans of a command's output that run over every byte of it, sixteen bytes at a time where the
// processor allows: the rows of short-lined output are a few bytes each, and a scan that stops at
// each of them must not cost a call and a loop per byte.

constexpr bool IsLineBreakByte(char c) { return c == '\n' || c == '\r'; }
constexpr bool IsPrintableAsciiByte(char c) {
  return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
}

#if defined(__SSE2__)
namespace text_scan_detail {

inline __m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline __m128i LineBreaks(__m128i block) {
  return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')));
}

// Bytes from 0x20 to 0x7E: as signed bytes, those above 0x1F but for 0x7F.
inline __m128i PrintableAscii(__m128i block) {
  return _mm_andnot_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)),
                          _mm_cmpgt_epi8(block, _mm_set1_epi8(0x1F)));
}

inline unsigned Mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }

}  // namespace text_scan_detail
#endif

// The first carriage return or line feed at or after `from`, or npos.
inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    using namespace text_scan_detail;
    const unsigned mask = Mask(LineBreaks(Load(text.data() + at)));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; at < text.size(); ++at) {
    if (IsLineBreakByte(text[at])) return at;
  }
  return std::string_view::npos;
}

// Calls `found(position)` for every carriage return and line feed, in order; stops early when it
// returns false.
template <typename Found>
inline void ForEachLineBreak(std::string_view text, Found&& found) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    using namespace text_scan_detail;
    for (unsigned mask = Mask(LineBreaks(Load(text.data() + at))); mask != 0; mask &= mask - 1) {
      if (!found(at + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
    }
  }
#endif
  for (; at < text.size(); ++at) {
    if (IsLineBreakByte(text[at]) && !found(at)) return;
  }
}

// Calls `found(position)` for every line feed, and carriage return too when `carriageReturns`, in
// the plain text that starts at `from`: printable ASCII and those line breaks. Returns where that
// text ends (the first other byte, or the text's size), or where `found` returned false.
template <typename Found>
inline std::size_t ForEachPlainLineBreak(std::string_view text, std::size_t from,
                                         bool carriageReturns, Found&& found) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    using namespace text_scan_detail;
    const __m128i block = Load(text.data() + at);
    const __m128i breaks =
        carriageReturns ? LineBreaks(block) : _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
    const unsigned other = ~Mask(_mm_or_si128(PrintableAscii(block), breaks)) & 0xFFFFu;
    unsigned breakMask = Mask(breaks);
    if (other != 0) breakMask &= (1u << __builtin_ctz(other)) - 1;
    for (; breakMask != 0; breakMask &= breakMask - 1) {
      const std::size_t position = at + static_cast<std::size_t>(__builtin_ctz(breakMask));
      if (!found(position)) return position;
    }
    if (other != 0) return at + static_cast<std::size_t>(__builtin_ctz(other));
  }
#endif
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || (carriageReturns && c == '\r')) {
      if (!found(at)) return at;
    } else if (!IsPrintableAsciiByte(c)) {
      break;
    }
  }
  return at;
}

// The end of the printable ASCII that starts at `from`: the first other byte, or the text's size.
inline std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    using namespace text_scan_detail;
    const unsigned other = ~Mask(PrintableAscii(Load(text.data() + at))) & 0xFFFFu;
    if (other != 0) return at + static_cast<std::size_t>(__builtin_ctz(other));
  }
#endif
  while (at < text.size() && IsPrintableAsciiByte(text[at])) ++at;
  return at;
}

// The end of the plain text that starts at `from`: printable ASCII, carriage returns and line
// feeds. `lastBreak` becomes the position of the last line break in it, or stays as it was.
inline std::size_t PlainTextEnd(std::string_view text, std::size_t from, std::size_t& lastBreak) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 <= text.size(); at += 16) {
    using namespace text_scan_detail;
    const __m128i block = Load(text.data() + at);
    const __m128i breaks = LineBreaks(block);
    const unsigned other = ~Mask(_mm_or_si128(PrintableAscii(block), breaks)) & 0xFFFFu;
    // Only the breaks before the first other byte belong to the run.
    unsigned breakMask = Mask(breaks);
    if (other != 0) breakMask &= (1u << __builtin_ctz(other)) - 1;
    if (breakMask != 0) lastBreak = at + 31 - static_cast<std::size_t>(__builtin_clz(breakMask));
    if (other != 0) return at + static_cast<std::size_t>(__builtin_ctz(other));
  }
#endif
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (IsLineBreakByte(c)) {
      lastBreak = at;
    } else if (!IsPrintableAsciiByte(c)) {
      break;
    }
  }
  return at;
}

}  // namespace vhtool
