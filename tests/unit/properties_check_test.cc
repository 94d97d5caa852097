#include "check/properties_check.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool::check {
namespace {

using namespace std::string_literals;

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
    {"AuditToTheSystemLog", "[General]\nbase_stack_name = N\nbase_stack_key = k\naudit = syslog\n",
     ""},
    {"AuditInOtherLetterCase",
     "[General]\nbase_stack_name = N\nbase_stack_key = k\naudit = Syslog\n",
     "p.ini:4:1: error: key \"audit\" has value \"Syslog\"; vhtool takes only \"syslog\", or no "
     "such key to record nothing\n"},
    {"AuditLastValueCounts",
     "[General]\nbase_stack_name = N\nbase_stack_key = k\naudit = syslog\n[General]\naudit = "
     "file\n",
     "p.ini:6:1: error: key \"audit\" has value \"file\"; vhtool takes only \"syslog\", or no such "
     "key to record nothing\n"},
    {"AuditEmpty", "[General]\nbase_stack_name = N\nbase_stack_key = k\naudit =\n",
     "p.ini:4:1: error: key \"audit\" has value \"\"; vhtool takes only \"syslog\", or no such "
     "key to record nothing\n"},
    {"AuditInAnotherSection",
     "[General]\nbase_stack_name = N\nbase_stack_key = k\n[Other]\naudit = file\n", ""},
    {"NearMissesOfKeys",
     "[General]\nbase_stack_name = N\nbase_stack_key = k\nAudit = syslog\nbase_stack_nam = M\n"
     "owner = ops\n",
     "p.ini:4:1: warning: key \"Audit\" is not read by vhtool; did you mean \"audit\"?\n"
     "p.ini:5:1: warning: key \"base_stack_nam\" is not read by vhtool; did you mean "
     "\"base_stack_name\"?\n"},
    {"ControlCharactersInAValue",
     "[General]\nbase_stack_name = N\nbase_stack_key = k\naudit = `\x1b]0;PWNED\x07\x00x`\n"s,
     std::string("p.ini:4:1: error: key \"audit\" has value \"\\u001b]0;PWNED\\u0007\\u0000x\"; "
                 "vhtool takes only \"syslog\", or no such key to record nothing\n")},
};

// The case name becomes part of the test name, so it must be unique and valid in an identifier.
INSTANTIATE_TEST_SUITE_P(Rules, PropertiesCheckTest, testing::ValuesIn(kPropertiesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::check
