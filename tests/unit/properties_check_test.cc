/*
 * Feeds small texts to CheckProperties and compares the formatted findings with the exact output
 * expected. Each table entry runs as a test of its own, and empty lines mean that nothing was
 * found.
 */
#include "check/properties_check.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool::check {
namespace {

struct PropertiesCase {
  const char* name;
  std::string text;
  std::string lines;  // exactly what the checker prints
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const PropertiesCase& c, std::ostream* os) { *os << c.name; }

class PropertiesCheckTest : public testing::TestWithParam<PropertiesCase> {};

TEST_P(PropertiesCheckTest, PrintsExactLines) {
  std::string lines;
  // All findings are joined in the order returned, so a missing, extra or reordered one fails too.
  for (const Finding& finding : CheckProperties(GetParam().text)) {
    lines += FormatFinding("p.ini", finding) + "\n";
  }
  EXPECT_EQ(lines, GetParam().lines);
}

const PropertiesCase kPropertiesCases[] = {
    {"Complete", "; c\n[General]\nbase_stack_name = N\nbase_stack_key = k\n", ""},
    {"SyntaxError", "[General]\nbase_stack_name = N\n[broken\nbase_stack_key = k\n",
     "p.ini:3:1: error: syntax error: section header without \"]\"\n"},
    {"NoSection", "[Other]\nbase_stack_name = N\n",
     "p.ini:1:1: error: section \"General\" is missing\n"},
    {"SectionNamesKeepTheirCase", "[general]\nbase_stack_name = N\nbase_stack_key = k\n",
     "p.ini:1:1: error: section \"General\" is missing\n"},
    {"NoKeys", "# c\n\n  [General]\nother = 1\n",
     "p.ini:3:1: error: key \"base_stack_name\" is missing from section \"General\"\n"
     "p.ini:3:1: error: key \"base_stack_key\" is missing from section \"General\"\n"},
    {"KeyInAnotherSection", "[General]\nbase_stack_name = N\n[Other]\nbase_stack_key = k\n",
     "p.ini:1:1: error: key \"base_stack_key\" is missing from section \"General\"\n"},
};

// The case name becomes part of the test name, so it must be unique and valid in an identifier.
INSTANTIATE_TEST_SUITE_P(Rules, PropertiesCheckTest, testing::ValuesIn(kPropertiesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::check
