#include "widgets/plain_text.h"

#include "base/utf8.h"
#include "terminal/cell_glyph.h"
#include "widgets/output_filter.h"

namespace vhtool {
namespace {

class StringSink final : public FilteredTextSink {
 public:
  std::size_t Accept(std::string_view text) override {
    out.append(text);
    return text.size();
  }
  bool Full() const override { return false; }

  std::string out;
};

}  // namespace

std::string PlainTerminalText(std::string_view text, Widths widths) {
  OutputFilter filter(widths);
  StringSink filtered;
  filter.Feed(text, filtered);
  filter.Finish(filtered);

  std::string plain;
  plain.reserve(filtered.out.size());
  // The character the zero-width ones after it would ride on; none at a line's start.
  char32_t base = 0;
  for (std::size_t pos = 0; pos < filtered.out.size();) {
    std::size_t length = 0;
    const char32_t c = DecodeUtf8At(filtered.out, pos, length);
    pos += length;
    if (c == U'\r') continue;
    if (c == U'\n') {
      base = 0;
    } else if (widths.Of(c) == 0) {
      if (!MayRide(c, base)) continue;
    } else {
      base = c;
    }
    AppendUtf8(plain, c);
  }
  return plain;
}

}  // namespace vhtool
