/*
 * Checks that a failed parse gives its fault in two forms that agree: a line number apart from its
 * reason, and one text that joins them. Lines count from 1, so the 0 left behind by a good parse
 * cannot be mistaken for a place in the text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/ini.h"

namespace vhtool {
namespace {

struct FaultCase {
  const char* name;
  std::string text;
  int line;
};

class IniFaultTest : public testing::TestWithParam<FaultCase> {};

// The fault names the line apart from the reason, and the reason is the one the text form gives.
TEST_P(IniFaultTest, SplitsLineFromReason) {
  const IniParseResult ini = IniFile::Parse(GetParam().text);
  EXPECT_FALSE(ini.file.has_value());
  const IniFault& fault = ini.fault;
  EXPECT_EQ(fault.line, GetParam().line);
  // Ends the test here when there is no error text, because the last comparison dereferences it.
  ASSERT_TRUE(ini.error.has_value());
  EXPECT_FALSE(fault.reason.empty());
  EXPECT_FALSE(fault.reason.starts_with("line"));
  EXPECT_EQ(*ini.error, "line " + std::to_string(GetParam().line) + ": " + fault.reason);
}

INSTANTIATE_TEST_SUITE_P(Syntax, IniFaultTest,
                         testing::Values(FaultCase{"Header", "[s]\nk=v\n[t\n", 3},
                                         FaultCase{"NoDelimiter", "key only\n", 1},
                                         FaultCase{"UnclosedValue",
                                                   "\n\n\n\n\n\n\n\n\n[s]\nk = `a\n", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFaultTest, WellFormedFileLeavesFaultAlone) {
  const IniParseResult ini = IniFile::Parse("[s]\nk=v\n");
  ASSERT_TRUE(ini.file.has_value());
  EXPECT_EQ(ini.error, std::nullopt);
  EXPECT_EQ(ini.fault.line, 0);
  EXPECT_TRUE(ini.fault.reason.empty());
}

}  // namespace
}  // namespace vhtool
