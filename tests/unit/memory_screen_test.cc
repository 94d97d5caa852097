#include "support/memory_screen.h"

#include <gtest/gtest.h>

#include "terminal/style.h"

namespace vhtool {
namespace {

// Found by fuzzing the cell writer: the style of a position off the screen was read from outside
// the cell buffer (on a zero-width screen from no buffer at all).
TEST(MemoryScreenTest, StyleOffTheScreenIsTheStyleOfUntouchedCells) {
  MemoryScreen screen(3, 2);
  screen.SetStyle(kScreenDefaultStyle);
  screen.Clear();
  screen.SetContent(2, 1, U'x', {}, styleTextHighlight);
  EXPECT_EQ(screen.StyleAt(2, 1), styleTextHighlight);
  struct Position {
    int x;
    int y;
  };
  for (const Position off :
       {Position{-1, 0}, Position{3, 0}, Position{0, -1}, Position{0, 2}, Position{3, 1}}) {
    EXPECT_EQ(screen.StyleAt(off.x, off.y), kScreenDefaultStyle) << off.x << "," << off.y;
  }

  MemoryScreen empty(0, 5);
  empty.SetStyle(styleMenu);
  EXPECT_EQ(empty.StyleAt(0, 0), styleMenu);
}

}  // namespace
}  // namespace vhtool
