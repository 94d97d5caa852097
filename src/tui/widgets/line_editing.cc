#include "widgets/line_editing.h"

#include <algorithm>

namespace vhtool {
namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

bool EditLine(std::u32string& text, std::size_t& cursor, const Event& key) {
  cursor = std::min(cursor, text.size());
  switch (key.key) {
    case KeyCode::kRune:
      text.insert(cursor, 1, key.rune);
      ++cursor;
      return true;
    case KeyCode::kBackspace:
    case KeyCode::kBackspace2:
      if (cursor > 0) text.erase(--cursor, 1);
      return true;
    case KeyCode::kDelete:
      if (cursor < text.size()) text.erase(cursor, 1);
      return true;
    case KeyCode::kLeft:
      if (cursor > 0) --cursor;
      return true;
    case KeyCode::kRight:
      if (cursor < text.size()) ++cursor;
      return true;
    case KeyCode::kHome:
    case KeyCode::kCtrlA:
      cursor = 0;
      return true;
    case KeyCode::kEnd:
    case KeyCode::kCtrlE:
      cursor = text.size();
      return true;
    case KeyCode::kCtrlU:
      text.erase(0, cursor);
      cursor = 0;
      return true;
    case KeyCode::kCtrlK:
      text.erase(cursor);
      return true;
    case KeyCode::kCtrlW: {
      std::size_t start = cursor;
      while (start > 0 && IsBlank(text[start - 1])) --start;
      while (start > 0 && !IsBlank(text[start - 1])) --start;
      text.erase(start, cursor - start);
      cursor = start;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vhtool
