// The cell writer on an in-memory screen. The first bytes choose the screen: its width, its height
// (both may be tiny or zero) and whether ambiguous characters are wide; the rest is a list of
// writes, each an operation byte, two position bytes, a length byte and the text.

#include <utf8proc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "support/memory_screen.h"
#include "terminal/style.h"
#include "terminal/width.h"
#include "widgets/printing.h"

namespace vhtool {
namespace {

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Wide enough for a real terminal line, small enough that every size near zero comes up often.
constexpr int kMaxWidth = 100;
constexpr int kMaxHeight = 40;
// A length byte of this value takes all the rest of the input as the text.
constexpr std::uint8_t kRestOfInput = 255;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  // A position near the screen, a few cells off each edge included.
  int Position() { return static_cast<int>(Byte() % (kMaxWidth + 8)) - 4; }

  std::string_view Text() {
    const std::uint8_t length = Byte();
    const std::size_t taken = length == kRestOfInput ? rest_.size() : length;
    const std::string_view text = rest_.substr(0, taken);
    rest_.remove_prefix(text.size());
    return text;
  }

 private:
  std::string_view rest_;
};

// Both settings give 0, 1 or 2 columns, and the East-Asian one only ever widens a character from
// one column to two.
void CheckWidth(char32_t c) {
  const int narrow = Widths{false}.Of(c);
  const int wide = Widths{true}.Of(c);
  Check(narrow >= 0 && narrow <= 2);
  Check(wide >= 0 && wide <= 2);
  Check(narrow == wide || (narrow == 1 && wide == 2));
}

// The decoder agrees with utf8proc's on every sequence: the same character and length where that
// one reads a valid character, one U+FFFD for one byte where it does not.
void CheckDecoding(std::string_view text) {
  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t c = DecodeUtf8At(text, pos, length);
    utf8proc_int32_t reference = -1;
    const utf8proc_ssize_t referenceLength =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                         static_cast<utf8proc_ssize_t>(text.size() - pos), &reference);
    if (referenceLength > 0) {
      Check(c == static_cast<char32_t>(reference));
      Check(length == static_cast<std::size_t>(referenceLength));
    } else {
      Check(c == kReplacementChar && length == 1);
    }
  }
  const std::u32string decoded = DecodeUtf8(text);
  Check(EncodeUtf8(decoded) == SanitizeUtf8(text));
  Check(DecodeUtf8(EncodeUtf8(decoded)) == decoded);
}

void CheckWidths(std::string_view text) {
  for (char32_t c : DecodeUtf8(text)) CheckWidth(c);
  // The same bytes as raw 32-bit values, which reach past U+10FFFF.
  for (std::size_t pos = 0; pos + 4 <= text.size(); pos += 4) {
    char32_t c;
    std::memcpy(&c, text.data() + pos, sizeof c);
    CheckWidth(c);
  }
}

// Every cell holds a spacing character followed by nothing but zero-width ones: a mark without a
// base or a control character never becomes a cell of its own. Every row reads back as text, and
// the cells and rows just off the screen can be asked for as well.
void CheckScreen(const MemoryScreen& screen, Widths widths) {
  const Size size = screen.GetSize();
  for (int y = -1; y <= size.height; ++y) {
    const bool rowOnScreen = y >= 0 && y < size.height;
    for (int x = -1; x <= size.width; ++x) {
      const std::u32string cell = screen.Cell(x, y);
      screen.StyleAt(x, y);
      if (!rowOnScreen || x < 0 || x >= size.width) {
        Check(cell.empty());
        continue;
      }
      Check(!cell.empty());
      Check(widths.Of(cell[0]) > 0);
      for (std::size_t k = 1; k < cell.size(); ++k) Check(widths.Of(cell[k]) == 0);
    }
    const std::string row = screen.Row(y);
    Check(rowOnScreen || row.empty());
    Check(SanitizeUtf8(row) == row);
  }
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  Input input(data, size);
  const int width = input.Byte() % (kMaxWidth + 1);
  const int height = input.Byte() % (kMaxHeight + 1);
  const Widths widths{(input.Byte() & 1) != 0};

  MemoryScreen screen(width, height, widths);
  const Style style = DefaultStyle();
  Printing p(screen, style, widths);
  Check(!Printing::Init(screen));

  while (!input.empty()) {
    const std::uint8_t op = input.Byte();
    const int x = input.Position();
    const int y = input.Position();
    const std::string_view text = input.Text();
    CheckDecoding(text);
    CheckWidths(text);
    const CellStyle cellStyle = (op & 0x80) != 0 ? style.Input : style.Default;
    const int cursor = p.Cursor;
    switch (op % 9) {
      case 0:
      case 1: {
        // Every line of the text takes at least one row.
        int lines = 1;
        for (char c : text) lines += c == '\n' ? 1 : 0;
        if (op % 9 == 0) {
          p.Putln(text, (op & 0x40) != 0);
        } else {
          p.PutlnDisable(text);
        }
        Check(p.Cursor >= cursor + lines);
        break;
      }
      case 2:
        p.BottomBar(text);
        Check(p.Cursor == cursor);
        break;
      case 3:
        p.PutEcho(cellStyle, text);
        Check(p.Cursor == cursor);
        break;
      case 4:
        Check(p.puts(cellStyle, x, y, text) >= y);
        break;
      case 5:
        Check(p.putc(cellStyle, x, y, text) >= y);
        break;
      case 6:
        // A page starts again somewhere: at the top, one row down, or at any row near the screen.
        if ((op & 0x40) != 0) {
          p.Clear();
          Check(p.Cursor == 0);
        } else if ((op & 0x20) != 0) {
          p.Return();
          Check(p.Cursor == cursor + 1);
        } else {
          p.Cursor = y;
        }
        break;
      case 7:
        screen.Resize(static_cast<int>(static_cast<unsigned>(x + 4) % (kMaxWidth + 1)),
                      static_cast<int>(static_cast<unsigned>(y + 4) % (kMaxHeight + 1)));
        break;
      default:
        p.Top();
        Check(p.Cursor == 0);
        break;
    }
    CheckScreen(screen, widths);
  }
  return 0;
}
