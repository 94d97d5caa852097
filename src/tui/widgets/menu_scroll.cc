#include "widgets/menu_scroll.h"

#include <algorithm>
#include <unordered_map>

namespace vhtool {
namespace {

// Each height is asked for once per call: measuring an entry lays its text out.
class Heights {
 public:
  explicit Heights(const EntryHeight& height) : height_(height) {}

  int operator()(int index) {
    auto [it, added] = known_.try_emplace(index, 0);
    // Every entry takes a row, even an empty one; this also bounds every walk by the rows.
    if (added) it->second = std::max(1, height_(index));
    return it->second;
  }

 private:
  const EntryHeight& height_;
  std::unordered_map<int, int> known_;
};

// How many entries from `top` fit whole into `room` rows.
int EntriesFitting(int entries, Heights& height, int top, int room) {
  int used = 0;
  int count = 0;
  for (int i = top; i < entries; ++i) {
    used += height(i);
    if (used > room) break;
    ++count;
  }
  return count;
}

// What a list of `rows` rows shows when it starts at entry `top`.
MenuView LayoutFrom(int entries, Heights& height, int top, int rows) {
  MenuView view;
  view.top = top;
  if (rows <= 0 || top >= entries) return view;
  view.moreAbove = top > 0;
  const int room = rows - (view.moreAbove ? 1 : 0);
  view.count = EntriesFitting(entries, height, top, room);
  if (top + view.count < entries) {
    view.moreBelow = true;
    view.count = EntriesFitting(entries, height, top, room - 1);
  }
  if (view.count > 0) return view;
  // The first entry is too tall to be drawn with its markers: it comes first, clipped when it must
  // be, and the markers only where rows are left.
  view.count = 1;
  int left = rows - height(top);
  view.moreAbove = top > 0 && left > 0;
  if (view.moreAbove) --left;
  view.moreBelow = top + 1 < entries && left > 0;
  return view;
}

bool Shows(const MenuView& view, int entry) {
  return entry >= view.top && entry < view.top + view.count;
}

}  // namespace

MenuView ScrollMenu(int entries, const EntryHeight& height, int cursor, int previousTop, int rows) {
  if (entries <= 0) return {};
  cursor = std::clamp(cursor, 0, entries - 1);
  int top = std::clamp(previousTop, 0, entries - 1);
  if (cursor < top) top = cursor;
  if (rows <= 0) return {top, 0, false, false};

  Heights measured(height);
  auto from = [&](int first) { return LayoutFrom(entries, measured, first, rows); };
  if (!Shows(from(top), cursor)) {
    // Down just far enough: the cursor's entry becomes the last one drawn. Every step back adds an
    // entry of at least one row, so this ends within the rows.
    top = cursor;
    while (top > 0 && Shows(from(top - 1), cursor)) --top;
  }
  // A list that already shows its last entry takes in entries from above while they fit, so that
  // a screen that grew does not leave rows empty under the list.
  while (top > 0 && !from(top).moreBelow) {
    const MenuView wider = from(top - 1);
    if (wider.moreBelow || !Shows(wider, cursor)) break;
    --top;
  }
  return from(top);
}

int HeaderRowsKept(int wanted, int available, int listNeeds) {
  return std::clamp(available - listNeeds, 0, std::max(0, wanted));
}

}  // namespace vhtool
