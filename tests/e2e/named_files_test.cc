#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The fallback places hold files of their own, so that a page that shows the named files' stack
// and entry proves that the fallbacks were passed over.
constexpr std::string_view kNamedProperties =
    "[General]\nbase_stack_name = Named\nbase_stack_key = named-key\n";
constexpr std::string_view kNamedMenu =
    R"([{"Title": "Named entry"}, {"Title": "Console", "External": true, "Cli": "true"}])";

void WriteBothPlaces(const Fixture& fixture) {
  fixture.WriteProperties();
  fixture.WriteConfig(R"([{"Title": "Fallback entry"}])");
  fixture.WriteFile("other/props.ini", kNamedProperties);
  fixture.WriteFile("other/menu.json", kNamedMenu);
}

bool ShowsNamedFiles(const TerminalSession& s) {
  return s.AltScreen() && FindLine(s, "Named Frequently Run Commands").has_value() &&
         s.Screen().find("Named entry") != std::string::npos &&
         s.Screen().find("Fallback entry") == std::string::npos;
}

struct NamedFilesCase {
  const char* name;
  bool absolute;
  bool joined;  // --menu=FILE rather than --menu FILE
};

class NamedFilesTest : public testing::TestWithParam<NamedFilesCase> {};

std::vector<std::string> Words(const Fixture& fixture, const NamedFilesCase& c,
                               std::string_view option, std::string_view relative) {
  const std::string file = c.absolute ? fixture.Path(relative) : std::string(relative);
  if (c.joined) return {std::string(option) + "=" + file};
  return {std::string(option), file};
}

TEST_P(NamedFilesTest, ReadsTheNamedFilesAndKeepsThemOverTheRestart) {
  const NamedFilesCase& c = GetParam();
  Fixture fixture;
  WriteBothPlaces(fixture);
  SessionOptions options = ToolOptions(fixture);
  options.args = Words(fixture, c, "--menu", "other/menu.json");
  for (std::string& word : Words(fixture, c, "--properties", "other/props.ini")) {
    options.args.push_back(std::move(word));
  }
  // Still ignored among them.
  options.args.push_back("--unknown");

  TerminalSession s(options);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsNamedFiles(s); })) << s.Screen();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] {
    return !s.AltScreen() && s.Screen().find("Press the Enter Key") != std::string::npos;
  })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsNamedFiles(s) && FindLine(s, "Console"); }))
      << s.Screen();
  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

INSTANTIATE_TEST_SUITE_P(Startup, NamedFilesTest,
                         testing::Values(NamedFilesCase{"Relative", false, false},
                                         NamedFilesCase{"Absolute", true, false},
                                         NamedFilesCase{"AbsoluteJoined", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MissingFileCase {
  const char* name;
  const char* option;
  const char* line;  // before the missing file's absolute path
};

class MissingNamedFileTest : public testing::TestWithParam<MissingFileCase> {};

TEST_P(MissingNamedFileTest, FailsNamingThePathWithoutFallingBack) {
  const MissingFileCase& c = GetParam();
  Fixture fixture;
  WriteBothPlaces(fixture);
  SessionOptions options = ToolOptions(fixture);
  options.cols = 200;
  options.args = {c.option, "missing.file"};

  TerminalSession s(options);
  ASSERT_EQ(s.WaitForExit(), 1) << s.Output();
  // The menu definition is read once the screen is taken: its line comes after the screen is
  // given back, the properties file's before anything else.
  const std::string line = std::string(c.line) + fixture.Path("missing.file") + "\r\n";
  EXPECT_TRUE(s.Output().ends_with(line)) << s.Output();
  EXPECT_FALSE(s.AltScreen());
}

INSTANTIATE_TEST_SUITE_P(Startup, MissingNamedFileTest,
                         testing::Values(MissingFileCase{"Menu", "--menu",
                                                         "could not find vhtool.json file "},
                                         MissingFileCase{"Properties", "--properties",
                                                         "could not find properties file "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::e2e
