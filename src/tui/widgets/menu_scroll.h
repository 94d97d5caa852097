#pragma once

#include <functional>

namespace vhtool {

// Which part of a menu's entry list a page shows.
struct MenuView {
  int top = 0;             // the first entry drawn
  int count = 0;           // entries drawn one under the other from `top`
  bool moreAbove = false;  // a marker row at the top of the list: entries hidden above
  bool moreBelow = false;  // a marker row at the bottom of the list: entries hidden below
  bool operator==(const MenuView&) const = default;
};

// The rows entry `index` takes. Callers may stop counting at a limit larger than the rows the
// list has: a taller entry can only be shown alone and clipped.
using EntryHeight = std::function<int(int index)>;

// Chooses what the list area of `rows` rows shows so that the entry under `cursor` is drawn whole,
// moving the first visible entry no further from `previousTop` than that needs. Only whole entries
// are drawn, and each marker takes a row of its own; when the cursor's entry alone is taller than
// the list, it is the only one drawn (clipped) and markers come only where rows are left. A list
// that reaches its last entry with rows to spare takes in entries from above again, so that a
// growing screen fills up. Asks for the heights of at most a few screens of entries around the
// cursor, never of the whole list.
MenuView ScrollMenu(int entries, const EntryHeight& height, int cursor, int previousTop, int rows);

// The rows a menu page's header may keep below its title: all of `wanted` when the list still gets
// `listNeeds` rows out of `available`, otherwise as many as leave the list that much.
int HeaderRowsKept(int wanted, int available, int listNeeds);

}  // namespace vhtool
