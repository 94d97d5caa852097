// Typing to filter a long menu: the filter line, the matches and their count, Enter on a match,
// and Escape back to the full list.

#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The root page shows its list from row 10; the banner's last row, row 8, holds the filter line.
constexpr int kFilterRow = 8;
constexpr int kListRow = 10;
constexpr int kEntries = 200;

std::string ServiceTitle(int i) {
  std::string number = std::to_string(i);
  number.insert(0, 3 - number.size(), '0');
  return "Service " + number;
}

// A fleet's worth of services; three of them hold "ngin" in their titles, one more in its status
// only.
std::string FleetMenu() {
  std::string json = "[";
  for (int i = 0; i < kEntries; ++i) {
    if (i > 0) json += ",";
    switch (i) {
      case 57:
        json += R"({"Title": "nginx", "Status": "running", "Cli": "echo ran-nginx", )"
                R"("PrintOut": true})";
        break;
      case 120:
        json += R"({"Title": "NGINX reverse proxy", "Cli": "echo ran-proxy", "PrintOut": true})";
        break;
      case 150:
        json += R"({"Title": "php-nginx-bridge", "Optional": true})";
        break;
      case 160:
        json += R"({"Title": "Boiler room", "Status": "nginx"})";
        break;
      case 170:
        json += R"({"Title": "Console", "External": true, "Cli": "true"})";
        break;
      default:
        json += "{\"Title\": " + Json(ServiceTitle(i)) + "}";
    }
  }
  return json + "]";
}

// The root page with `line` on the filter row and `rows` under the header.
std::string FilteredPage(std::string_view line, const std::vector<std::string>& rows,
                         std::string_view bar) {
  std::vector<std::string> top = RootHeaderRows();
  top[kFilterRow] = "  " + std::string(line);
  top.insert(top.end(), rows.begin(), rows.end());
  return PageText(top, bar);
}

class MenuFilterTest : public ToolTest {
 protected:
  void SetUp() override {
    StartTool(FleetMenu());
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), ServiceTitle(0)); }))
        << s().Screen();
  }

  void ExpectScreen(const std::string& expected, const std::vector<int>& highlighted) {
    s().WaitFor(
        [&] { return TrimmedScreen(s()) == expected && HighlightedRows(s()) == highlighted; });
    EXPECT_EQ(TrimmedScreen(s()), expected);
    EXPECT_EQ(HighlightedRows(s()), highlighted);
  }

  const std::vector<std::string> kNginxMatches = {"  nginx [running]", "  NGINX reverse proxy",
                                                  "  [ ] php-nginx-bridge"};
};

TEST_F(MenuFilterTest, TypingNarrowsTheListAndEscapeBringsItBackWithTheCursor) {
  for (int i = 0; i < 3; ++i) s().Press(Key::kDown);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), ServiceTitle(3)); }));

  s().Type("/");
  std::vector<std::string> all;
  for (int i = 0; i < 12; ++i) all.push_back("  " + ServiceTitle(i));
  all.emplace_back("  \u2193 more");
  // Nothing typed yet: every entry, the cursor where it was, the count in the bar.
  ExpectScreen(FilteredPage(kBlock, all, "  200 of 200 match"), {0, kListRow + 3});
  EXPECT_EQ(s().At(2, kFilterRow).fg, 10) << "the filter line is in the input colours";

  // Letter case does not count; the status mark does not either (Boiler room [nginx]).
  s().Type("NGIN");
  ExpectScreen(FilteredPage("NGIN" + std::string(kBlock), kNginxMatches, "  3 of 200 match"),
               {0, kListRow});
  // The terminal's cursor is on the filter line, after what was typed.
  EXPECT_EQ(s().Cursor().y, kFilterRow);
  EXPECT_EQ(s().Cursor().x, 6);

  s().Press(Key::kDown);
  ExpectScreen(FilteredPage("NGIN" + std::string(kBlock), kNginxMatches, "  3 of 200 match"),
               {0, kListRow + 1});

  // A resize lays the filtered page out again.
  s().Resize(100, 30);
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 29) == "  3 of 200 match"; }))
      << s().Screen();
  s().Resize(80, 24);
  ExpectScreen(FilteredPage("NGIN" + std::string(kBlock), kNginxMatches, "  3 of 200 match"),
               {0, kListRow + 1});

  // The first Escape closes the filter: the full list, the banner whole, the cursor on the entry
  // that was highlighted.
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "NGINX reverse proxy"); }))
      << s().Screen();
  EXPECT_EQ(TrimmedScreen(s()).find("NGIN" + std::string(kBlock)), std::string::npos);
  EXPECT_EQ(TrimmedRow(s(), kFilterRow), RootHeaderRows()[kFilterRow]);
  s().Press(Key::kDown);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), ServiceTitle(121)); }))
      << s().Screen();

  // With no filter open, Escape ends the tool as ever.
  s().Press(Key::kEscape);
  EXPECT_EQ(s().WaitForExit(), 0);
}

TEST_F(MenuFilterTest, EnterRunsTheHighlightedMatch) {
  s().Type("/proxy");
  ExpectScreen(
      FilteredPage("proxy" + std::string(kBlock), {"  NGINX reverse proxy"}, "  1 of 200 match"),
      {0, kListRow});
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitForText("ran-proxy")) << s().Screen();
  EXPECT_EQ(TrimmedRow(s(), 0), Title("NGINX reverse proxy"));
  // Back from the result page: the full list, the cursor on the entry that ran.
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "NGINX reverse proxy"); }))
      << s().Screen();
}

// A toggle flips on Enter and stays in the filtered list; the entry that ran an interactive
// command is the one the fresh instance opens on.
TEST_F(MenuFilterTest, TogglesFlipAndAnInteractiveCommandComesBackToItsEntry) {
  s().Type("/bridge");
  s().Press(Key::kEnter);
  ExpectScreen(
      FilteredPage("bridge" + std::string(kBlock), {"  [x] php-nginx-bridge"}, "  1 of 200 match"),
      {0, kListRow});
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "[x] php-nginx-bridge"); }))
      << s().Screen();

  s().Type("/cons");
  ExpectScreen(FilteredPage("cons" + std::string(kBlock), {"  Console"}, "  1 of 200 match"),
               {0, kListRow});
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitForText("Press the Enter Key to return to the menu")) << s().Screen();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return s().AltScreen() && RootMenuWithCursorOn(s(), "Console"); }))
      << s().Screen();
  EXPECT_TRUE(FindLine(s(), "[x] php-nginx-bridge").has_value() || s().Contains("\u2191 more"));
}

TEST_F(MenuFilterTest, NoMatchSaysSoEnterDoesNothingAndEscapeKeepsTheCursor) {
  s().Press(Key::kDown);
  s().Press(Key::kDown);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), ServiceTitle(2)); }));
  s().Type("/running");
  const std::string none =
      FilteredPage("running" + std::string(kBlock), {"  no entry matches"}, "  0 of 200 match");
  ExpectScreen(none, {0});
  s().Press(Key::kEnter);
  s().Press(Key::kDown);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s()));
  ExpectScreen(none, {0});
  EXPECT_FALSE(s().ExitStatus().has_value());

  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), ServiceTitle(2)); }))
      << s().Screen();
}

}  // namespace
}  // namespace vhtool::e2e
