/*
 * Converts between UTF-8 bytes and code points, and tests or repairs byte text. DecodeUtf8At alone
 * judges whether a sequence is valid; DecodeUtf8, IsValidUtf8 and SanitizeUtf8 walk the text by
 * the length it reports, which is at least 1, so their loops end. An invalid byte comes back as
 * U+FFFD with length 1, while a U+FFFD that really stands in the text has length 3, and callers
 * tell the two apart by that.
 */
#include "base/utf8.h"

namespace vhtool {

char32_t DecodeUtf8At(std::string_view text, std::size_t pos, std::size_t& length) {
  length = 1;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead;

  // A stray continuation byte or an impossible lead gives 0 here and ends in the default case.
  const std::size_t extra = Utf8SequenceLength(lead) - 1;
  char32_t c;
  // The smallest value that needs this many bytes: E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  char32_t min;
  switch (extra) {
    case 1:
      c = lead & 0x1F, min = 0x80;
      break;
    case 2:
      c = lead & 0x0F, min = 0x800;
      break;
    case 3:
      c = lead & 0x07, min = 0x10000;
      break;
    default:
      return kReplacementChar;
  }
  // The last byte needed stands at pos + extra. On this and the later failures `length` is still
  // 1, so the caller goes on with the very next byte.
  if (pos + extra >= text.size()) return kReplacementChar;
  for (std::size_t i = 1; i <= extra; ++i) {
    const unsigned char b = byte(i);
    if ((b & 0xC0) != 0x80) return kReplacementChar;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacementChar;
  length = extra + 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // U+1F600 becomes F0 9F 98 80: three bits in the lead, then six in each byte after it.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    out.push_back(DecodeUtf8At(text, pos, length));
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      length = 1;
      continue;
    }
    // Without the length test a genuine U+FFFD in the text would count as invalid.
    if (DecodeUtf8At(text, pos, length) == kReplacementChar && length == 1) return false;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    // Menu definitions are mostly ASCII: runs of it are copied at once.
    std::size_t ascii = pos;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    if (ascii > pos) {
      out.append(text.substr(pos, ascii - pos));
      length = ascii - pos;
      continue;
    }
    const char32_t c = DecodeUtf8At(text, pos, length);
    if (c == kReplacementChar && length == 1) {
      AppendUtf8(out, c);
    } else {
      out.append(text.substr(pos, length));
    }
  }
  return out;
}

}  // namespace vhtool
