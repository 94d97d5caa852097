#include "widgets/unseen_escaped.h"

#include <cstdio>

#include "base/utf8.h"
#include "terminal/cell_glyph.h"

namespace vhtool {
namespace {

// A character that shows as itself; a mark shows only on the character before it.
bool Shows(char32_t c, bool afterShown, const Widths& widths) {
  if (!LeavesVisibleTrace(c, widths)) return false;
  return widths.Of(c) > 0 || afterShown;
}

// The text escaped, its own backslashes doubled or not; `escaped` tells whether anything was.
std::string Escape(std::string_view text, const Widths& widths, bool doubleBackslashes,
                   bool& escaped) {
  std::string shown;
  escaped = false;
  bool afterShown = false;
  char code[16];
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t c = DecodeUtf8At(text, pos, length);
    const std::string_view bytes = text.substr(pos, length);
    const bool invalid = c == 0xFFFD && bytes != "\uFFFD";
    if (!invalid && Shows(c, afterShown, widths)) {
      shown += doubleBackslashes && c == U'\\' ? "\\\\" : bytes;
      afterShown = true;
      continue;
    }
    escaped = true;
    afterShown = false;
    if (c == U'\n') {
      shown += "\\n";
    } else if (c == U'\t') {
      shown += "\\t";
    } else if (c == U'\r') {
      shown += "\\r";
    } else if (invalid) {
      for (const char byte : bytes) {
        std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(byte));
        shown += code;
      }
    } else {
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      shown += code;
    }
  }
  return shown;
}

}  // namespace

std::string UnseenEscaped(std::string_view text, const Widths& widths) {
  bool escaped = false;
  std::string shown = Escape(text, widths, false, escaped);
  if (!escaped || text.find('\\') == std::string_view::npos) return shown;
  return Escape(text, widths, true, escaped);
}

}  // namespace vhtool
