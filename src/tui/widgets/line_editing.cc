#include "widgets/line_editing.h"

#include <algorithm>

#include "base/utf8.h"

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

bool IsEditingKey(KeyCode key) {
  std::u32string text;
  std::size_t cursor = 0;
  return EditLine(text, cursor, Event{EventKind::kKey, key, U' '});
}

std::u32string PastedText(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0, length = 0; pos < bytes.size(); pos += length) {
    const char32_t c = DecodeUtf8At(bytes, pos, length);
    if (!IsC0OrC1Control(c)) text.push_back(c);
  }
  return text;
}

bool MovesInList(KeyCode key) {
  switch (key) {
    case KeyCode::kUp:
    case KeyCode::kDown:
    case KeyCode::kPageUp:
    case KeyCode::kPageDown:
    case KeyCode::kHome:
    case KeyCode::kEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace vhtool
