// The drop-ins of vhtool.json.d/ beside the menu definition: their entries join the menu, and a
// broken one is named on the root menu's problem row.

#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

class DropInsTest : public ToolTest {};

// The rows of the Web sub-menu, which the menu definition and a drop-in make together.
std::string WebPage(bool verbose) {
  return PageText({"  Demo Frequently Run Commands > Web", "", "  Status", "  Rotate logs",
                   verbose ? "  [x] Verbose" : "  [ ] Verbose", "  Console"},
                  kBackBar);
}

// One drop-in adds entries to the menu definition's sub-menu, a later one an entry at the end;
// the broken one between them adds nothing, and its problem, naming it, is on the root menu and
// printed again at the end. The restart after an interactive command finds its place and its
// toggles in the merged menu.
TEST_F(DropInsTest, AddToTheSubMenuAndAtTheEndAndABrokenOneIsNamed) {
  fixture_.WriteFile("vhtool/vhtool.json.d/10-web.json",
                     R"([{"Title": "Web", "SubOptions": [{"Title": "Rotate logs", "Cli": "true"},
                          {"Title": "Verbose", "Optional": true},
                          {"Title": "Console", "External": true, "Cli": "true"}]}])");
  fixture_.WriteFile("vhtool/vhtool.json.d/20-broken.json", R"([{"Title": "Lost"},)");
  fixture_.WriteFile("vhtool/vhtool.json.d/30-backup.json",
                     R"([{"Title": "Backup", "Cli": "true"}])");
  StartTool(R"([{"Title": "Web", "SubOptions": [{"Title": "Status", "Cli": "true"}]},
                {"Title": "Exit", "Exit": true}])");
  const std::string problem =
      "./vhtool/vhtool.json.d/20-broken.json:1:20: syntax error while parsing value - unexpected "
      "end of input; expected '[', '{', or a literal";

  std::vector<std::string> rows = ProblemRows(problem);
  rows.insert(rows.end(), {"  Web", "  Exit", "  Backup"});
  const std::string root = RootMenuPage(rows);
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedScreen(s()) == root && RootMenuWithCursorOn(s(), "Web");
  })) << TrimmedScreen(s());

  s().Press(Key::kEnter);
  EXPECT_EQ(WaitForScreen(s(), WebPage(false)), WebPage(false));
  for (Key key : {Key::kDown, Key::kDown, Key::kEnter, Key::kDown, Key::kEnter}) s().Press(key);
  ASSERT_TRUE(s().WaitFor([&] {
    return !s().AltScreen() && s().Contains("Press the Enter Key to return to the menu");
  })) << s().Screen();
  s().Press(Key::kEnter);
  const std::string web = WebPage(true);
  ASSERT_TRUE(s().WaitFor([&] {
    const std::optional<int> console = FindLine(s(), "Console");
    return TrimmedScreen(s()) == web && console &&
           HighlightedRows(s()) == std::vector<int>{0, *console};
  })) << TrimmedScreen(s());

  s().Press(Key::kEscape);
  ASSERT_EQ(WaitForScreen(s(), root), root);
  s().Press(Key::kEscape);
  ASSERT_EQ(s().WaitForExit(), 0) << s().Output();
  EXPECT_TRUE(s().Output().ends_with("error: " + problem + "\r\n")) << s().Output();
}

}  // namespace
}  // namespace vhtool::e2e
