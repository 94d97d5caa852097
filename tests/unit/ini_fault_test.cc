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
  IniFault fault;
  EXPECT_FALSE(IniFile::Parse(GetParam().text, fault).has_value());
  EXPECT_EQ(fault.line, GetParam().line);
  std::string error;
  EXPECT_FALSE(IniFile::Parse(GetParam().text, &error).has_value());
  EXPECT_FALSE(fault.reason.empty());
  EXPECT_FALSE(fault.reason.starts_with("line"));
  EXPECT_TRUE(error.ends_with(": " + fault.reason)) << error << " / " << fault.reason;
}

INSTANTIATE_TEST_SUITE_P(Syntax, IniFaultTest,
                         testing::Values(FaultCase{"Header", "[s]\nk=v\n[t\n", 3},
                                         FaultCase{"NoDelimiter", "key only\n", 1},
                                         FaultCase{"UnclosedValue",
                                                   "\n\n\n\n\n\n\n\n\n[s]\nk = `a\n", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniFaultTest, WellFormedFileLeavesFaultAlone) {
  IniFault fault;
  const std::optional<IniFile> ini = IniFile::Parse("[s]\nk=v\n", fault);
  ASSERT_TRUE(ini.has_value());
  EXPECT_EQ(fault.line, 0);
  EXPECT_TRUE(fault.reason.empty());
}

}  // namespace
}  // namespace vhtool
