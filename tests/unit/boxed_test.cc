#include "model/boxed.h"

#include <string>

#include "gtest/gtest.h"

namespace vhtool {
namespace {

TEST(BoxedTest, ReadsAsTheDefaultUntilUsedAndCopiesByValue) {
  Boxed<std::string> box;
  const Boxed<std::string>& unused = box;
  EXPECT_EQ(*unused, "");
  EXPECT_TRUE(unused->empty());

  *box = "first";
  Boxed<std::string> copy = box;
  *copy += " changed";
  EXPECT_EQ(*box, "first");
  EXPECT_EQ(*copy, "first changed");

  copy = Boxed<std::string>();
  EXPECT_EQ(*static_cast<const Boxed<std::string>&>(copy), "");
  Boxed<std::string> moved = std::move(box);
  EXPECT_EQ(*moved, "first");
}

}  // namespace
}  // namespace vhtool
