// The terminal's cursor goes where the page's focus is, for screen readers and braille displays:
// unseen on the selected entry, seen at the input position, unseen on "Please wait" while a
// command runs.

#include <optional>
#include <string>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

TEST(CursorPlaceTest, FollowsTheFocusOfEachPage) {
  Fixture fixture;
  // Runs until the file "go" exists, so that the run page can be looked at.
  fixture.WriteFile("wait.sh", "while [ ! -e go ]; do sleep 0.02; done\n");
  fixture.WriteProperties();
  fixture.WriteConfig(R"([{"Title": "First", "Cli": "sh ./wait.sh", "Success": "Went."},
    {"Title": "Second", "Cli": "true", "Args": [{"Name": "-n", "Title": "Name"}]}])");
  TerminalSession s(ToolOptions(fixture));
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "First"); })) << s.Screen();
  const std::optional<Position> first = s.Find("First");
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(s.WaitFor([&] { return s.Cursor() == *first; }))
      << s.Cursor().x << "," << s.Cursor().y;
  EXPECT_FALSE(s.CursorVisible());

  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Second"); })) << s.Screen();
  EXPECT_TRUE(s.WaitFor([&] { return s.Cursor() == Position{first->x, first->y + 1}; }));
  EXPECT_FALSE(s.CursorVisible());

  // On the prompt: shown, on the block, then on the character the cursor moved onto.
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return s.Find(kBlock).has_value(); })) << s.Screen();
  const Position input = *s.Find(kBlock);
  EXPECT_TRUE(s.WaitFor([&] { return s.CursorVisible() && s.Cursor() == input; }));
  s.Type("ab");
  EXPECT_TRUE(s.WaitFor([&] { return s.Cursor() == Position{input.x + 2, input.y}; }));
  s.Press(Key::kLeft);
  EXPECT_TRUE(s.WaitFor([&] { return s.Cursor() == Position{input.x + 1, input.y}; }));
  EXPECT_TRUE(s.CursorVisible());

  // Back on the menu it is hidden again; during a run it rests on "Please wait".
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Second") && !s.CursorVisible(); }))
      << s.Screen();
  s.Press(Key::kUp);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "First"); })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Please wait")) << s.Screen();
  const Position wait = *s.Find("Please wait");
  EXPECT_TRUE(s.WaitFor([&] { return s.Cursor() == wait; })) << s.Cursor().x << "," << s.Cursor().y;
  EXPECT_FALSE(s.CursorVisible());
  fixture.WriteFile("go", "");
  EXPECT_TRUE(s.WaitForText("Went.")) << s.Screen();
}

// A terminal that shows its cursor shows the only one: the cell it rests on is as the tool drew the
// text, neither the block nor in reverse, at the end of the input and in the middle of it, on a
// prompt, the menu filter and the search line.
TEST(CursorPlaceTest, TheTerminalsCursorIsTheOnlyOne) {
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(
      R"([{"Title": "Ask", "Cli": "true", "Args": [{"Name": "-n", "Title": "Name"}]},
    {"Title": "Count", "Cli": "seq 1 3", "PrintOut": true}])");
  TerminalSession s(ToolOptions(fixture));
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Ask"); })) << s.Screen();
  struct Line {
    std::string name;
    std::string open;  // typed to open the line
    int column;        // of the first character typed
  };
  const Line lines[] = {{"prompt", "\r", 2}, {"menu filter", "/", 2}, {"search line", "/", 3}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    if (line.name == "search line") {
      s.Press(Key::kDown);
      ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Count"); })) << s.Screen();
      s.Press(Key::kEnter);
      ASSERT_TRUE(s.WaitForText("Press ESC to go back")) << s.Screen();
    }
    s.Type(line.open);
    s.Type("abc");
    ASSERT_TRUE(s.WaitFor([&] { return s.Contains("abc"); })) << s.Screen();
    const int y = s.Find("abc")->y;
    const int x = line.column;
    EXPECT_TRUE(s.WaitFor([&] { return InputPositionAt(s, x + 3, y); }))
        << s.Cursor().x << "," << s.Cursor().y << "\n"
        << s.Screen();
    s.Press(Key::kLeft);
    EXPECT_TRUE(s.WaitFor([&] {
      return s.CursorVisible() && s.Cursor() == Position{x + 2, y} && s.At(x + 2, y).text == "c";
    })) << s.Screen();
    EXPECT_FALSE(s.At(x + 2, y).reverse);
    EXPECT_EQ(s.At(x + 2, y).bg, s.At(x + 1, y).bg) << "drawn as the characters before it";
    EXPECT_EQ(s.At(x + 2, y).fg, s.At(x + 1, y).fg);
    EXPECT_FALSE(s.At(x + 3, y).reverse);
    EXPECT_NE(s.At(x + 3, y).text, std::string(kBlock));
    if (line.name == "search line") break;
    // Back to the menu, for the next line.
    s.Press(Key::kEscape);
    ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Press ESC to exit"); })) << s.Screen();
  }
}

}  // namespace
}  // namespace vhtool::e2e
