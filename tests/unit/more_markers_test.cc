#include "widgets/more_markers.h"

#include "gtest/gtest.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

TEST(MoreMarkersTest, ArrowsOnlyWhereTheyAreDrawnInAColumnEach) {
  struct Case {
    const char* name;
    bool eastAsian;
    bool asciiOnly;
    std::string_view above, below;
  };
  const Case cases[] = {
      {"UTF-8", false, false, "\u2191 more", "\u2193 more"},
      {"ASCII character set", false, true, "^ more", "v more"},
      // The arrows are ambiguous characters: two columns in an East-Asian setting.
      {"East-Asian widths", true, false, "^ more", "v more"},
  };
  for (const Case& c : cases) {
    MemoryScreen screen(20, 5, Widths{c.eastAsian});
    screen.SetAsciiOnly(c.asciiOnly);
    const MoreMarkers markers = MoreMarkersFor(screen);
    EXPECT_EQ(markers.above, c.above) << c.name;
    EXPECT_EQ(markers.below, c.below) << c.name;
  }
}

}  // namespace
}  // namespace vhtool
