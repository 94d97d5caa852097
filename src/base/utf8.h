#pragma once

#include <string>
#include <string_view>

namespace vhtool {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Whether `byte` continues a character rather than beginning one (10xxxxxx).
constexpr bool IsUtf8ContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A C0 or C1 control character, or DEL: what no text the tool shows or edits may hold as itself.
constexpr bool IsC0OrC1Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The bytes a character that begins with `lead` takes by its lead byte alone; 1 for a byte that
// begins none (ASCII, a continuation byte, or a lead that no valid character has).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Decodes the character at text[pos], sets `length` to the bytes it took (at least 1); every byte
// that does not begin a valid sequence (stray continuation bytes, overlong forms, surrogates,
// values past U+10FFFF, cut-off sequences) becomes one U+FFFD.
char32_t DecodeUtf8At(std::string_view text, std::size_t pos, std::size_t& length);

// The whole text decoded as DecodeUtf8At does it, character by character.
std::u32string DecodeUtf8(std::string_view text);

// The bytes AppendUtf8 writes for `c`.
constexpr std::size_t Utf8EncodedLength(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 3;  // as U+FFFD
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return c < 0x10000 ? 3 : 4;
}

// Encodes code points; values that UTF-8 cannot carry become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

// Whether `text` is valid UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// The same text with every invalid byte replaced by the encoding of U+FFFD.
std::string SanitizeUtf8(std::string_view text);

}  // namespace vhtool
