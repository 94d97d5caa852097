// Enter on a menu entry: sub-menus and the way back out of them, and the option page of an entry
// that needs nothing more.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

class ActivationTest : public ToolTest {
 protected:
  void Start(std::string_view menu_json) { StartTool(menu_json); }

  // Moves the cursor of the root menu down `downs` times onto `line` and returns the page as it
  // then looks, for comparison once the tool comes back to it.
  std::string RootMenuAt(int downs, std::string_view line) {
    TerminalSession& s = *session_;
    EXPECT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kExitBar; })) << s.Screen();
    for (int i = 0; i < downs; ++i) s.Press(Key::kDown);
    EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, line); })) << s.Screen();
    return StyledScreen(s);
  }
};

// One level of the nested menus: how it is reached and how it looks.
struct Level {
  std::string title;
  std::string description;
  std::vector<std::string> entries;
  // The entry that opens the next level.
  int next = 0;
};

class SubMenuTest : public ActivationTest {};

TEST_F(SubMenuTest, ThreeDeepOpenAndCloseLevelByLevel) {
  Start(R"([
    {"Title": "Root first", "Description": "Never opened"},
    {"Title": "A", "Description": "Level A", "SubOptions": [
      {"Title": "A first"},
      {"Title": "B", "Description": "Level B", "SubOptions": [
        {"Title": "B first"},
        {"Title": "B second"},
        {"Title": "C", "Description": "Level C", "SubOptions": [
          {"Title": "C first"},
          {"Title": "C second"}]}]}]}])");
  const std::vector<Level> levels = {
      {"A", "Level A", {"A first", "B"}, 1},
      {"B", "Level B", {"B first", "B second", "C"}, 2},
      {"C", "Level C", {"C first", "C second"}, 0},
  };
  TerminalSession& s = *session_;
  // Each page as it looked with the cursor on the entry that opened the next level.
  std::vector<std::string> left = {RootMenuAt(1, "A")};
  ASSERT_FALSE(HasFailure());

  std::string path(kRootTitle);
  for (size_t level = 0; level < levels.size(); ++level) {
    const Level& l = levels[level];
    SCOPED_TRACE("level " + l.title);
    s.Press(Key::kEnter);
    path += " > " + l.title;
    std::vector<std::string> top = {"  " + path, "", "  " + l.description, ""};
    for (const std::string& entry : l.entries) top.push_back("  " + entry);
    const std::string expected = PageText(top, kBackBar);
    ASSERT_EQ(WaitForScreen(s, expected), expected);
    // Entries begin on row 4, below the title, a blank row, the description and a blank row.
    ASSERT_TRUE(s.WaitFor([&] {
      return HighlightedRows(s) == std::vector<int>{0, 4};
    })) << s.Screen();
    if (level + 1 == levels.size()) break;
    for (int i = 0; i < l.next; ++i) {
      s.Press(Key::kDown);
      ASSERT_TRUE(s.WaitFor([&] {
        return HighlightedRows(s) == std::vector<int>{0, 4 + i + 1};
      })) << s.Screen();
    }
    left.push_back(StyledScreen(s));
  }

  for (size_t back = left.size(); back-- > 0;) {
    SCOPED_TRACE("back to level " + std::to_string(back));
    s.Press(Key::kEscape);
    ASSERT_EQ(WaitForStyledScreen(s, left[back]), left[back]);
  }
  EXPECT_EQ(TrimmedRow(s, s.Rows() - 1), kExitBar);
  EXPECT_TRUE(RootMenuWithCursorOn(s, "A")) << s.Screen();

  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

TEST_F(SubMenuTest, SelectedMarksFlippedInASubMenuSurviveLeavingIt) {
  Start(R"([
    {"Title": "Tools", "Description": "Pick tools", "SubOptions": [
      {"Title": "Fast", "Optional": true},
      {"Title": "Safe", "Optional": true, "Selected": true},
      {"Title": "Plain"}]}])");
  TerminalSession& s = *session_;
  const std::string root = RootMenuAt(0, "Tools");
  ASSERT_FALSE(HasFailure());
  auto page = [&](std::string_view fast, std::string_view safe) {
    return PageText(
        {"  " + std::string(kRootTitle) + " > Tools", "", "  Pick tools", "",
         "  " + std::string(fast) + " Fast", "  " + std::string(safe) + " Safe", "  Plain"},
        kBackBar);
  };

  s.Press(Key::kEnter);
  ASSERT_EQ(WaitForScreen(s, page("[ ]", "[x]")), page("[ ]", "[x]"));
  s.Press(Key::kEnter);
  ASSERT_EQ(WaitForScreen(s, page("[x]", "[x]")), page("[x]", "[x]"));
  s.Press(Key::kDown);
  ASSERT_EQ(WaitForScreen(s, page("[x]", "[x]")), page("[x]", "[x]"));
  ASSERT_TRUE(s.WaitFor([&] {
    return HighlightedRows(s) == std::vector<int>{0, 5};
  })) << s.Screen();
  // Flipped just before leaving.
  s.Press(Key::kEnter);
  s.Press(Key::kEscape);
  ASSERT_EQ(WaitForStyledScreen(s, root), root);

  s.Press(Key::kEnter);
  EXPECT_EQ(WaitForScreen(s, page("[x]", "[ ]")), page("[x]", "[ ]"));
  EXPECT_TRUE(s.WaitFor([&] {
    return HighlightedRows(s) == std::vector<int>{0, 4};
  })) << s.Screen();
}

// Enter on the second entry of the root menu, and the page that follows.
struct OpenCase {
  std::string name;
  std::string option_json;
  // The page below the title row "<root title> > <option title>".
  std::vector<std::string> below_title;
  std::vector<int> highlighted_rows;
  // The bar: a sub-menu's, or a result page's.
  std::string bar;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenTest : public ActivationTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, ShowsItsPageAndEscapeComesBackToTheEntry) {
  const OpenCase& c = GetParam();
  Start(R"([{"Title": "Stay", "Description": "Never opened"}, )" + c.option_json + "]");
  TerminalSession& s = *session_;
  const std::string root = RootMenuAt(1, "Opened");
  ASSERT_FALSE(HasFailure());

  s.Press(Key::kEnter);
  std::vector<std::string> top = {"  " + std::string(kRootTitle) + " > Opened"};
  top.insert(top.end(), c.below_title.begin(), c.below_title.end());
  const std::string expected = PageText(top, c.bar);
  ASSERT_EQ(WaitForScreen(s, expected), expected);
  EXPECT_EQ(HighlightedRows(s), c.highlighted_rows);

  s.Press(Key::kEscape);
  EXPECT_EQ(WaitForStyledScreen(s, root), root);
}

INSTANTIATE_TEST_SUITE_P(
    Activation, OpenTest,
    ::testing::Values(
        // The sub-menu wins: its arguments are never asked for.
        OpenCase{"SubOptionsAndArgsOpenTheSubMenu",
                 R"({"Title": "Opened", "Description": "Has both",
                     "SubOptions": [{"Title": "Inner"}],
                     "Args": [{"Name": "--ask", "Title": "Asked", "IsBoolean": true}]})",
                 {"", "  Has both", "", "  Inner"},
                 {0, 4},
                 std::string(kBackBar)},
        // Options that need nothing more run at once and end on their result page.
        OpenCase{"EmptySubOptionsRunTheCommand",
                 R"({"Title": "Opened", "Description": "Nothing below", "SubOptions": [],
                     "Cli": "true", "Success": "Ran"})",
                 {"", "  Ran"},
                 {0},
                 ResultBar()},
        OpenCase{"NoArgumentsRunTheCommand",
                 R"({"Title": "Opened", "Description": "Line one\nLine two", "Cli": "true",
                     "Success": "Ran"})",
                 {"", "  Ran"},
                 {0},
                 ResultBar()},
        OpenCase{"EmptyArgsRunTheCommand",
                 R"({"Title": "Opened", "Description": "No questions", "Args": [],
                     "Cli": "true", "Success": "Ran"})",
                 {"", "  Ran"},
                 {0},
                 ResultBar()},
        // An empty success text draws no row at all. The description shows only while the
        // command runs, so the page matched is the result page, which Escape leaves: a key
        // pressed during the run would be dropped.
        OpenCase{"NoSuccessTextShowsTheTitleAlone",
                 R"({"Title": "Opened", "Description": "Running", "Cli": "true"})",
                 {},
                 {0},
                 ResultBar()}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// How the user leaves the result page of an entry without arguments.
class ResultPageKeysTest : public ActivationTest, public ::testing::WithParamInterface<Key> {};

TEST_P(ResultPageKeysTest, IgnoresTypingAndGoesBackToTheEntry) {
  Start(R"([
    {"Title": "Stay", "Description": "Never opened"},
    {"Title": "Report", "Description": "Shows a report", "Cli": "true", "Success": "Report done"}])");
  TerminalSession& s = *session_;
  const std::string root = RootMenuAt(1, "Report");
  ASSERT_FALSE(HasFailure());

  s.Press(Key::kEnter);
  // The command ran at once; its result page is served like the option page before it.
  const std::string expected =
      PageText({"  " + std::string(kRootTitle) + " > Report", "", "  Report done"}, ResultBar());
  ASSERT_EQ(WaitForScreen(s, expected), expected);
  const std::string option_page = StyledScreen(s);

  s.Type("xy 中");
  s.Press(Key::kBackspace);
  s.Press(Key::kBackspace);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_EQ(WaitForStyledScreen(s, option_page), option_page);

  s.Press(GetParam());
  ASSERT_EQ(WaitForStyledScreen(s, root), root);
  // The menu reads keys again.
  s.Press(Key::kUp);
  EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
}

INSTANTIATE_TEST_SUITE_P(Activation, ResultPageKeysTest,
                         ::testing::Values(Key::kEnter, Key::kEscape),
                         [](const ::testing::TestParamInfo<Key>& info) {
                           return info.param == Key::kEnter ? "Enter" : "Escape";
                         });

}  // namespace
}  // namespace vhtool::e2e
