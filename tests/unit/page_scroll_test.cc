#include "widgets/page_scroll.h"

#include <gtest/gtest.h>

namespace vhtool {
namespace {

Event Key(KeyCode code, char32_t rune = 0) { return Event{EventKind::kKey, code, rune}; }

TEST(PageScroll, KeysMoveTheFirstRowWithinThePage) {
  struct Case {
    Event key;
    int top;
    int expected;  // 100 rows, 23 of them visible: the first row goes from 0 to 77
  };
  // A page step is the full 23 visible rows, and space acts as page down. From 60 the step would
  // reach 83, so it stops at 100 - 23 = 77.
  const Case cases[] = {
      {Key(KeyCode::kDown), 0, 1},         {Key(KeyCode::kDown), 77, 77},
      {Key(KeyCode::kUp), 5, 4},           {Key(KeyCode::kUp), 0, 0},
      {Key(KeyCode::kPageDown), 0, 23},    {Key(KeyCode::kPageDown), 60, 77},
      {Key(KeyCode::kRune, U' '), 23, 46}, {Key(KeyCode::kPageUp), 46, 23},
      {Key(KeyCode::kPageUp), 10, 0},      {Key(KeyCode::kHome), 50, 0},
      {Key(KeyCode::kEnd), 3, 77},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollTop(c.key, c.top, 100, 23), c.expected)
        << static_cast<int>(c.key.key) << " from " << c.top;
  }
  // nullopt means the key does not scroll, unlike kUp at row 0, which is handled and gives 0.
  EXPECT_EQ(ScrollTop(Key(KeyCode::kRune, U'x'), 3, 100, 23), std::nullopt);
  EXPECT_EQ(ScrollTop(Key(KeyCode::kEnter), 3, 100, 23), std::nullopt);
  // A page that fits stays where it is.
  EXPECT_EQ(ScrollTop(Key(KeyCode::kEnd), 0, 10, 23), 0);
}

TEST(PageScroll, ClampsToTheSizeAndTellsThePosition) {
  EXPECT_EQ(ClampTop(90, 100, 23), 77);
  EXPECT_EQ(ClampTop(-3, 100, 23), 0);
  EXPECT_EQ(ClampTop(5, 10, 23), 0);
  // With no visible rows the highest first row is 10 - 0, so 5 stays.
  EXPECT_EQ(ClampTop(5, 10, 0), 5);
  EXPECT_EQ(ScrollPositionText(0, 100, 23), "lines 1-23 of 100");
  EXPECT_EQ(ScrollPositionText(77, 100, 23), "lines 78-100 of 100");
}

}  // namespace
}  // namespace vhtool
