#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vhtool {
namespace {

TEST(ProgramOptionsTest, FirstOfTheTwoOptionsDecidesAndOtherWordsAreIgnored) {
  struct Case {
    std::vector<std::string_view> args;
    ProgramRequest request;
  };
  const Case cases[] = {
      {{}, ProgramRequest::kRun},
      {{"-v", "extra", "-h", "--versions", "help"}, ProgramRequest::kRun},
      {{"--version"}, ProgramRequest::kVersion},
      {{"--help"}, ProgramRequest::kHelp},
      {{"extra", "--help", "--version"}, ProgramRequest::kHelp},
      {{"--version", "--help"}, ProgramRequest::kVersion},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadProgramRequest(c.args), c.request) << testing::PrintToString(c.args);
  }
}

TEST(ProgramOptionsTest, VersionIsThePackageVersion) {
  EXPECT_EQ(VersionText(), std::string("vhtool ") + VHTOOL_VERSION + "\n");
}

TEST(ProgramOptionsTest, UsageNamesTheFilesAndTheManPages) {
  const std::string usage = UsageText();
  for (const char* part :
       {"/opt/vorlund/properties.ini, else ./properties.ini",
        "/opt/vorlund/vhtool/vhtool.json, else ./vhtool/vhtool.json", "vhtool(1)", "vhtool.json(5)",
        "vhtool-check(1)", "--version", "--help"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part << "\n" << usage;
  }
}

}  // namespace
}  // namespace vhtool
