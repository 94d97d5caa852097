#include "check/shown_text.h"

#include <cstdio>

#include "base/utf8.h"

namespace vhtool::check {
namespace {

constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(std::string& out, char32_t c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    }
  }
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 1;
    const char32_t c = DecodeUtf8At(text, pos, length);
    if (c == kReplacementChar && text.substr(pos, length) != kEncodedReplacement) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[pos]));
      shown += escape;
    } else if (IsControl(c)) {
      AppendEscape(shown, c);
    } else {
      shown += text.substr(pos, length);
    }
    pos += length;
  }
  return shown;
}

}  // namespace vhtool::check
