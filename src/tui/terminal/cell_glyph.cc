#include "terminal/cell_glyph.h"

#include <utf8proc.h>

#include <climits>
#include <cwchar>

#include "base/utf8.h"

namespace vhtool {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kLastCodePoint = 0x10FFFF;

const utf8proc_property_t* Property(char32_t c) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
}

bool IsMark(char32_t c) {
  if (c > kLastCodePoint) return false;
  const auto category = Property(c)->category;
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

bool IsPictographic(char32_t c) {
  if (c > kLastCodePoint) return false;
  const auto boundclass = Property(c)->boundclass;
  return boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
         boundclass == UTF8PROC_BOUNDCLASS_E_ZWG;
}

char32_t InputBlock() {
  std::size_t length = 0;
  return DecodeUtf8At(kInputBlock, 0, length);
}

}  // namespace

int LocaleGlyphs::LibcWidth(char32_t c) const { return ::wcwidth(static_cast<wchar_t>(c)); }

bool LocaleGlyphs::Encodable(char32_t c) const {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != static_cast<std::size_t>(-1);
}

bool LeavesVisibleTrace(char32_t c, const Widths& widths) { return widths.Of(c) > 0 || IsMark(c); }

bool MayRide(char32_t c, char32_t base) {
  if (c == kZeroWidthJoiner) return IsPictographic(base);
  return IsMark(c);
}

DrawnCell DecideCell(char32_t mainc, std::u32string_view combining, const Widths& writer,
                     const TerminalGlyphs& terminal, bool lastColumn) {
  // Most cells of a page: printable ASCII is the same in every table and every character set.
  if (mainc >= 0x20 && mainc < 0x7F && combining.empty()) return {std::u32string(1, mainc)};

  const auto marksOn = [&](char32_t base, std::u32string text) {
    for (char32_t c : combining) {
      if (MayRide(c, base) && terminal.LibcWidth(c) == 0 && terminal.Encodable(c)) {
        text.push_back(c);
      }
    }
    return text;
  };

  const int width = writer.Of(mainc);
  if (width == 0) {
    // The writer hands a zero-width character out alone only as the start of a text; a mark
    // stands on a space, anything else is left out.
    std::u32string text(1, U' ');
    if (IsMark(mainc) && terminal.LibcWidth(mainc) == 0 && terminal.Encodable(mainc)) {
      text.push_back(mainc);
    }
    return {marksOn(mainc, std::move(text))};
  }
  // A wide character in the last column would make the terminal wrap or scroll.
  if (lastColumn && width == 2) return {U" "};

  const bool drawable = terminal.Encodable(mainc) && terminal.LibcWidth(mainc) == width;
  if (drawable) return {marksOn(mainc, std::u32string(1, mainc))};
  // The input position must show in every character set: a blank in reverse video is a block.
  if (mainc == InputBlock()) return {U" ", width, true};
  return {U"?", width};
}

}  // namespace vhtool
