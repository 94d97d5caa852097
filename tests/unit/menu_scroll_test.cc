#include "widgets/menu_scroll.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vhtool {

// GoogleTest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace below, so it has to stay outside it. A failure then reads like "{top 2, count 3,
// above, below}".
void PrintTo(const MenuView& view, std::ostream* out) {
  *out << "{top " << view.top << ", count " << view.count << (view.moreAbove ? ", above" : "")
       << (view.moreBelow ? ", below" : "") << "}";
}

namespace {

std::vector<int> Ones(int entries) { return std::vector<int>(static_cast<size_t>(entries), 1); }

struct ScrollCase {
  std::string what;
  std::vector<int> heights;
  int cursor;
  int previousTop;
  int rows;
  // Its initialisers are top, count, moreAbove and moreBelow, in that order.
  MenuView expected;
};

TEST(MenuScrollTest, ChoosesTheFirstEntryAndTheMarkers) {
  // A marker costs a row. With ten one-row entries, five rows and the cursor moving to entry 4,
  // both markers leave three entries; the cursor's is the last of them, so the top is 4 - 3 + 1 =
  // 2.
  const ScrollCase cases[] = {
      {"everything fits", Ones(5), 2, 0, 10, {0, 5, false, false}},
      {"fits exactly", Ones(5), 4, 0, 5, {0, 5, false, false}},
      {"more below the first page", Ones(10), 0, 0, 5, {0, 4, false, true}},
      {"down past the bottom: cursor becomes the last drawn",
       Ones(10),
       4,
       0,
       5,
       {2, 3, true, true}},
      {"cursor still visible keeps the page", Ones(10), 3, 2, 5, {2, 3, true, true}},
      {"cursor above the page becomes the first drawn", Ones(10), 1, 2, 5, {1, 3, true, true}},
      {"wrap to the last entry", Ones(10), 9, 0, 5, {6, 4, true, false}},
      {"wrap to the first entry", Ones(10), 0, 6, 5, {0, 4, false, true}},
      {"wrapped entries counted whole", {1, 3, 1, 2, 1}, 1, 0, 5, {0, 2, false, true}},
      {"wrapped entry near the bottom edge", {1, 3, 1, 2, 1}, 3, 0, 5, {2, 3, true, false}},
      {"entry taller than the list is drawn alone", {1, 10, 1}, 1, 0, 4, {1, 1, false, false}},
      {"one row left for a marker: the one above", {1, 3, 1}, 1, 0, 4, {1, 1, true, false}},
      {"a grown screen takes in entries from above", Ones(10), 9, 6, 8, {3, 7, true, false}},
      {"a shrunk screen keeps the cursor", Ones(10), 5, 2, 3, {5, 1, true, true}},
      {"a single row shows the cursor without markers", Ones(10), 4, 0, 1, {4, 1, false, false}},
      {"no rows: nothing drawn, the page kept", Ones(10), 5, 2, 0, {2, 0, false, false}},
      {"no entries", {}, 0, 0, 10, {0, 0, false, false}},
      {"previous page beyond a shorter list", Ones(3), 0, 50, 10, {0, 3, false, false}},
  };
  for (const ScrollCase& c : cases) {
    // The checked at() throws for an index outside the list, so a measurement beyond either end
    // fails the test.
    const EntryHeight height = [&](int index) { return c.heights.at(static_cast<size_t>(index)); };
    EXPECT_EQ(
        ScrollMenu(static_cast<int>(c.heights.size()), height, c.cursor, c.previousTop, c.rows),
        c.expected)
        << c.what;
  }
}

// The page of a huge list costs what the page of a short one does.
TEST(MenuScrollTest, MeasuresOnlyEntriesNearTheCursor) {
  constexpr int kEntries = 100000;
  constexpr int kRows = 20;
  struct Move {
    int cursor;
    int previousTop;
  };
  // A near move, a wrap to each end and a far jump, where walking from the old top to the cursor
  // would measure thousands of entries.
  for (const Move& move :
       {Move{50000, 49990}, Move{kEntries - 1, 0}, Move{0, kEntries - 1}, Move{70000, 10}}) {
    int asked = 0;
    const EntryHeight height = [&](int) {
      ++asked;
      return 1;
    };
    const MenuView view = ScrollMenu(kEntries, height, move.cursor, move.previousTop, kRows);
    EXPECT_TRUE(move.cursor >= view.top && move.cursor < view.top + view.count);
    EXPECT_LE(asked, 3 * kRows) << "cursor " << move.cursor;
  }
}

TEST(MenuScrollTest, HeaderGivesUpRowsTheListNeeds) {
  struct Case {
    int wanted, available, listNeeds, kept;
  };
  // The list is served first: of 10 rows it needs 6, so a header wanting 8 keeps 4. With 5 or -1
  // rows available the difference is negative and the header keeps 0.
  for (const Case& c : {Case{8, 22, 6, 8}, Case{8, 10, 6, 4}, Case{8, 5, 6, 0}, Case{0, 5, 1, 0},
                        Case{8, -1, 1, 0}}) {
    EXPECT_EQ(HeaderRowsKept(c.wanted, c.available, c.listNeeds), c.kept)
        << c.wanted << " " << c.available << " " << c.listNeeds;
  }
}

}  // namespace
}  // namespace vhtool
