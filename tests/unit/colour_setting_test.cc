#include "terminal/colour_setting.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vhtool {
namespace {

TEST(ColourSettingTest, AnyNonEmptyValueRefusesColours) {
  struct Case {
    std::string_view value;
    bool refused;
  };
  for (const Case& c :
       {Case{"", false}, Case{"1", true}, Case{"0", true}, Case{"false", true}, Case{" ", true}}) {
    EXPECT_EQ(ColoursRefused(c.value), c.refused) << "NO_COLOR=\"" << c.value << '"';
  }
}

}  // namespace
}  // namespace vhtool
