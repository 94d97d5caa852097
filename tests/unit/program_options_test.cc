#include "app/program_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

TEST(ProgramOptionsTest, NamedFilesReplaceTheFixedPlacesMadeAbsolute) {
  const std::string here = std::filesystem::current_path().string();
  const ConfigPaths defaults;
  struct Case {
    std::vector<std::string_view> args;
    std::string menu;        // empty: not named
    std::string properties;  // empty: not named
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"--menu"}, "", ""},
      {{"--menu="}, "", ""},
      {{"--menus", "a.json", "--menu-x=b"}, "", ""},
      {{"--menu", "a.json"}, here + "/a.json", ""},
      {{"--properties=/etc/p.ini"}, "", "/etc/p.ini"},
      {{"--menu=/m1", "x", "--menu", "/m2", "--properties", "p"}, "/m2", here + "/p"},
      // The word after the option is its file, whatever it looks like.
      {{"--menu", "--properties", "p"}, here + "/--properties", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ConfigPaths paths = ReadConfigPaths(c.args);
    EXPECT_EQ(paths.vhtoolFileNamed, !c.menu.empty());
    EXPECT_EQ(paths.vhtoolFile, c.menu.empty() ? defaults.vhtoolFile : c.menu);
    EXPECT_EQ(paths.propFileNamed, !c.properties.empty());
    EXPECT_EQ(paths.propFile, c.properties.empty() ? defaults.propFile : c.properties);
    std::vector<std::string> words;
    if (!c.menu.empty()) words.insert(words.end(), {"--menu", c.menu});
    if (!c.properties.empty()) words.insert(words.end(), {"--properties", c.properties});
    EXPECT_EQ(NamedFileArguments(paths), words);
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
        "vhtool-check(1)", "--version", "--help", "--menu FILE", "--properties FILE"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part << "\n" << usage;
  }
}

}  // namespace
}  // namespace vhtool
