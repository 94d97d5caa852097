#include "widgets/page_scroll.h"

#include <algorithm>

namespace vhtool {

int ClampTop(int top, int rows, int visible) {
  return std::clamp(top, 0, std::max(0, rows - std::max(visible, 0)));
}

std::optional<int> ScrollTop(const Event& event, int top, int rows, int visible) {
  const int page = std::max(visible, 1);
  int moved;
  switch (event.key) {
    case KeyCode::kUp:
      moved = top - 1;
      break;
    case KeyCode::kDown:
      moved = top + 1;
      break;
    case KeyCode::kPageUp:
      moved = top - page;
      break;
    case KeyCode::kPageDown:
      moved = top + page;
      break;
    case KeyCode::kRune:
      if (event.rune != U' ') return std::nullopt;
      moved = top + page;
      break;
    case KeyCode::kHome:
      moved = 0;
      break;
    case KeyCode::kEnd:
      moved = rows;
      break;
    default:
      return std::nullopt;
  }
  return ClampTop(moved, rows, visible);
}

std::string ScrollPositionText(int top, int rows, int visible) {
  const int last = std::min(rows, top + std::max(visible, 0));
  return "lines " + std::to_string(top + 1) + "-" + std::to_string(last) + " of " +
         std::to_string(rows);
}

}  // namespace vhtool
