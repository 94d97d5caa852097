// The search over every menu below a page: an entry three levels down found from the root, Enter
// opening its menu with the cursor on it, and Escape walking back up a level at a time, each menu
// on the way behaving as if opened by hand.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The banner's last row holds the search line; the list starts two rows below.
constexpr int kSearchRow = 8;
constexpr int kListRow = 10;

// Each menu below the root has an entry whose status command tells that its probes ran.
constexpr std::string_view kStackMenu = R"([
  {"Title": "Status", "Cli": "true"},
  {"Title": "Web", "SubOptions": [
    {"Title": "nginx", "Cli": "true", "StatusCli": "echo running"},
    {"Title": "Logs", "SubOptions": [
      {"Title": "Log volume", "Cli": "true", "StatusCli": "echo 42M"},
      {"Title": "Rotate nginx logs", "Cli": "echo rotated", "PrintOut": true}
    ]}
  ]},
  {"Title": "Database", "SubOptions": [
    {"Title": "Rotate binlogs", "Cli": "true"}
  ]}
])";

std::string SearchBar(std::string_view count) {
  std::string bar = "  ";
  bar += count;
  bar += " in all menus below; ENTER to open, ESC to go back";
  return bar;
}

bool Highlighted(const TerminalSession& s, int row) {
  const std::vector<int> rows = HighlightedRows(s);
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// The menu titled `title` is drawn whole with the cursor on `line`, its bar saying how to go back.
bool SubMenuWithCursorOn(const TerminalSession& s, std::string_view title, std::string_view line) {
  const std::optional<int> row = FindLine(s, line);
  return TrimmedRow(s, 0) == Title(title) && row.has_value() && Highlighted(s, *row) &&
         TrimmedRow(s, 23) == kBackBar;
}

class TreeSearchTest : public ToolTest {
 protected:
  void SetUp() override {
    StartTool(kStackMenu);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Status"); })) << s().Screen();
  }
};

TEST_F(TreeSearchTest, FindsAnEntryThreeLevelsDownAndEscapeWalksBackUpFromIt) {
  // Opened and left at once: the page comes back as it was.
  s().Type("?");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), kSearchRow) == std::string("  ").append(kBlock) &&
           TrimmedRow(s(), 23) == SearchBar("8 of 8 match");
  })) << s().Screen();
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Status"); })) << s().Screen();

  s().Type("?rotate");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), kListRow) == "  Web > Logs > Rotate nginx logs" &&
           TrimmedRow(s(), kListRow + 1) == "  Database > Rotate binlogs" &&
           Highlighted(s(), kListRow) && TrimmedRow(s(), 23) == SearchBar("2 of 8 match");
  })) << s().Screen();

  // Enter opens the menu that holds it, with the cursor on it; its probes run as on any menu.
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] {
    return SubMenuWithCursorOn(s(), "Web > Logs", "Rotate nginx logs") &&
           FindLine(s(), "Log volume [42M]").has_value();
  })) << s().Screen();

  // Escape walks up a level at a time, each with its cursor on the way taken down, and its own
  // probes started as it is shown.
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] {
    return SubMenuWithCursorOn(s(), "Web", "Logs") && FindLine(s(), "nginx [running]").has_value();
  })) << s().Screen();
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Web"); })) << s().Screen();
  s().Press(Key::kEscape);
  EXPECT_EQ(s().WaitForExit(), 0);
}

TEST_F(TreeSearchTest, TheEntryFoundRunsFromItsMenuAsIfReachedByHand) {
  s().Type("?nginx l");
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), kListRow) == "  Web > Logs > Rotate nginx logs" &&
           TrimmedRow(s(), 23) == SearchBar("1 of 8 match");
  })) << s().Screen();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] {
    return SubMenuWithCursorOn(s(), "Web > Logs", "Rotate nginx logs");
  })) << s().Screen();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitForText("rotated")) << s().Screen();
  EXPECT_EQ(TrimmedRow(s(), 0), Title("Web > Logs > Rotate nginx logs"));
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] {
    return SubMenuWithCursorOn(s(), "Web > Logs", "Rotate nginx logs");
  })) << s().Screen();
}

}  // namespace
}  // namespace vhtool::e2e
