#include "check/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool::check {
namespace {

using namespace std::string_literals;

struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, EscapesWhatATerminalWouldActOn) {
  EXPECT_EQ(ShownText(GetParam().text), GetParam().shown);
}

const ShownCase kShownCases[] = {
    {"Plain", "a \"b\" \\ c", "a \"b\" \\ c"},
    {"Printing", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xEF\xBF\xBD",
     "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
    {"Nul", "a\0b"s, "a\\u0000b"},
    {"CommonControls", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
    {"EscapeSequence", "\x1b]0;PWNED\x07", "\\u001b]0;PWNED\\u0007"},
    {"Delete", "\x7f", "\\u007f"},
    {"C1", "\xC2\x85\xC2\x9B", "\\u0085\\u009b"},
    {"Separators", "\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
    {"Bidirectional", "\xE2\x80\xAE\xE2\x81\xA6\xE2\x80\x8F", "\\u202e\\u2066\\u200f"},
    {"InvalidBytes", "a\xFF\x9B\xC3", "a\\xff\\x9b\\xc3"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ShownTextTest, testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::check
