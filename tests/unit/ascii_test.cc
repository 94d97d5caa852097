#include "base/ascii.h"

#include <gtest/gtest.h>

namespace vhtool {
namespace {

TEST(AsciiTest, LowersOnlyAsciiCapitals) {
  EXPECT_EQ(LowerAscii("UTF-8 Zz@[`{"), "utf-8 zz@[`{");
  // Bytes of other characters stay as they are, whatever the locale says.
  EXPECT_EQ(LowerAscii("\xC3\x89"), "\xC3\x89");
  EXPECT_TRUE(IsUpperAscii('A') && IsUpperAscii('Z') && !IsUpperAscii('a') && !IsUpperAscii('@'));
  EXPECT_TRUE(IsLowerAscii('a') && IsLowerAscii('z') && !IsLowerAscii('A') && !IsLowerAscii('{'));
}

TEST(AsciiTest, ComparesIgnoringAsciiCase) {
  EXPECT_TRUE(EqualIgnoringAsciiCase("SubOptions", "suboptions"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("SubOptions", "suboption"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

}  // namespace
}  // namespace vhtool
