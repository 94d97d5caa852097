// Menu pages with more entries than rows: what part of the list shows, its markers, and the keys
// that move through it, on screens of several sizes.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kMoreAbove = "  \u2191 more";
constexpr std::string_view kMoreBelow = "  \u2193 more";

std::string EntryTitle(int i) { return "Entry " + std::to_string(i); }

// A menu of `count` plain entries; `extra` is spliced in as further JSON members of entry `at`.
std::string Entries(int count, int at = -1, std::string_view extra = "") {
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ",";
    json += "{\"Title\": " + Json(EntryTitle(i));
    if (i == at) json += ", " + std::string(extra);
    json += "}";
  }
  return json + "]";
}

// The page text of a root menu showing `lines` under its header, with the markers where asked.
std::string RootPage(const std::vector<std::string>& lines, bool above, bool below, int rows = 24) {
  std::vector<std::string> page = RootHeaderRows();
  if (above) page.emplace_back(kMoreAbove);
  for (const std::string& line : lines) page.push_back(line);
  while (static_cast<int>(page.size()) < rows - 2) page.emplace_back("");
  if (below) page.emplace_back(kMoreBelow);
  return PageText(page, kExitBar, rows);
}

// The lines of entries first..last as drawn.
std::vector<std::string> EntryLines(int first, int last) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) lines.push_back("  " + EntryTitle(i));
  return lines;
}

class MenuScrollTest : public ToolTest {
 protected:
  void Start(const std::string& json, int cols = 80, int rows = 24) {
    SessionOptions options = ToolOptions(fixture_);
    options.cols = cols;
    options.rows = rows;
    StartTool(json, options);
    ASSERT_TRUE(session_->WaitFor([&] { return TrimmedRow(s(), rows - 1) == kExitBar; }))
        << session_->Output();
  }

  // Waits until the page reads `expected` and the cursor's highlight (besides the title's) is on
  // the rows given. A wrapped entry counts by its last row: the rows above it leave the margin.
  void ExpectPage(const std::string& expected, const std::vector<int>& cursorRows) {
    std::vector<int> highlighted = {0};
    highlighted.insert(highlighted.end(), cursorRows.begin(), cursorRows.end());
    s().WaitFor(
        [&] { return TrimmedScreen(s()) == expected && HighlightedRows(s()) == highlighted; });
    EXPECT_EQ(TrimmedScreen(s()), expected);
    EXPECT_EQ(HighlightedRows(s()), highlighted);
  }
};

// 40 entries at 80x24: the list area holds rows 10 to 22, thirteen rows.
TEST_F(MenuScrollTest, FortyEntriesScrollWithMarkersAndEveryKey) {
  ASSERT_NO_FATAL_FAILURE(Start(Entries(40)));
  // The first page: twelve entries and the marker below them.
  ExpectPage(RootPage(EntryLines(0, 11), false, true), {10});

  struct Step {
    std::vector<Key> keys;
    int first, last;  // entries shown
    bool above, below;
    int cursorRow;
  };
  const Step steps[] = {
      // Down to the last entry shown: nothing scrolls yet.
      {std::vector<Key>(11, Key::kDown), 0, 11, false, true, 21},
      // Down past the bottom: the cursor's entry becomes the last one shown.
      {{Key::kDown}, 2, 12, true, true, 21},
      // Up keeps the page while the cursor stays on it.
      {{Key::kUp}, 2, 12, true, true, 20},
      // PgDn moves as many entries as the page shows (eleven).
      {{Key::kPageDown}, 12, 22, true, true, 21},
      {{Key::kEnd}, 28, 39, true, false, 22},
      {{Key::kPageDown}, 28, 39, true, false, 22},
      {{Key::kPageUp}, 27, 37, true, true, 11},
      {{Key::kHome}, 0, 11, false, true, 10},
      {{Key::kPageUp}, 0, 11, false, true, 10},
      // Up from the first wraps to the last, Down from the last back to the first.
      {{Key::kUp}, 28, 39, true, false, 22},
      {{Key::kDown}, 0, 11, false, true, 10},
  };
  for (const Step& step : steps) {
    for (Key key : step.keys) s().Press(key);
    ExpectPage(RootPage(EntryLines(step.first, step.last), step.above, step.below),
               {step.cursorRow});
    if (HasFailure()) return;
  }
}

TEST_F(MenuScrollTest, MarkersAreInThePageColoursAtTheIndent) {
  ASSERT_NO_FATAL_FAILURE(Start(Entries(40)));
  s().Press(Key::kEnd);
  s().Press(Key::kPageUp);
  ExpectPage(RootPage(EntryLines(27, 37), true, true), {11});
  for (int y : {10, 22}) {
    for (int x = 0; x < 80; ++x) {
      const Cell cell = s().At(x, y);
      EXPECT_EQ(cell.bg, 17) << x << "," << y;
      if (x >= 2) {
        EXPECT_EQ(cell.fg, 15) << x << "," << y;
      }
    }
    EXPECT_TRUE(s().At(2, y).bold);
  }
}

// Where the arrows would be drawn as "?" (a character set without them) or two columns wide (an
// East-Asian setting), the markers still say which way the hidden entries lie.
TEST_F(MenuScrollTest, MarkersKeepTheirDirectionInEveryCharacterSet) {
  struct Setting {
    std::map<std::string, std::string> env;
    std::string above, below;
  };
  const Setting settings[] = {
      {{{"LANG", "C.UTF-8"}}, std::string(kMoreAbove), std::string(kMoreBelow)},
      {{{"LANG", "C"}}, "  ^ more", "  v more"},
      {{{"LANG", "C.UTF-8"}, {"RUNEWIDTH_EASTASIAN", "1"}}, "  ^ more", "  v more"},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.env.at("LANG") + (setting.env.size() > 1 ? " East-Asian" : ""));
    Fixture fixture;
    fixture.WriteProperties();
    fixture.WriteConfig(Entries(40));
    SessionOptions options = ToolOptions(fixture);
    for (const auto& [name, value] : setting.env) options.env[name] = value;
    TerminalSession session(options);
    ASSERT_TRUE(session.WaitFor([&] { return TrimmedRow(session, 23) == kExitBar; }))
        << session.Output();
    session.Press(Key::kEnd);
    session.Press(Key::kPageUp);
    EXPECT_TRUE(session.WaitFor([&] {
      return TrimmedRow(session, 10) == setting.above && TrimmedRow(session, 22) == setting.below;
    })) << session.Screen();
    session.Press(Key::kEscape);
    EXPECT_EQ(session.WaitForExit(), 0);
  }
}

TEST_F(MenuScrollTest, SubMenuAndBackRestoresScrollAndCursor) {
  ASSERT_NO_FATAL_FAILURE(
      Start(Entries(40, 25, R"("SubOptions": [{"Title": "Inner one"}, {"Title": "Inner two"}])")));
  s().Press(Key::kPageDown);
  s().Press(Key::kPageDown);
  s().Press(Key::kDown);
  s().Press(Key::kDown);
  ExpectPage(RootPage(EntryLines(15, 25), true, true), {21});
  const std::string before = StyledScreen(s());

  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "Inner two").has_value(); })) << s().Screen();
  s().Press(Key::kEscape);
  EXPECT_EQ(WaitForStyledScreen(s(), before), before);

  // And the page goes on from there.
  s().Press(Key::kUp);
  ExpectPage(RootPage(EntryLines(15, 25), true, true), {20});
}

// Entries that wrap onto several rows are shown whole or not at all, at both edges.
TEST_F(MenuScrollTest, WrappedEntriesAreShownWhole) {
  const std::string longTitle = std::string(76, 'w') + std::string(76, 'x') + "yz";  // three rows
  std::string json = "[";
  for (int i = 0; i < 14; ++i) {
    if (i > 0) json += ',';
    json += "{\"Title\": ";
    json += Json(i == 11 || i == 0 ? longTitle : EntryTitle(i));
    json += '}';
  }
  json += "]";
  ASSERT_NO_FATAL_FAILURE(Start(json));
  const std::vector<std::string> tall = {"  " + std::string(76, 'w'), "  " + std::string(76, 'x'),
                                         "  yz"};
  auto lines = [&](int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) {
      if (i == 0 || i == 11) {
        out.insert(out.end(), tall.begin(), tall.end());
      } else {
        out.push_back("  " + EntryTitle(i));
      }
    }
    return out;
  };
  auto expectTallHighlighted = [&](int firstRow) {
    for (int y = firstRow; y < firstRow + 3; ++y) EXPECT_EQ(s().At(2, y).bg, 15) << "row " << y;
  };
  // Entry 0 (three rows) and entries 1 to 9 fill twelve rows; entry 10 would need the marker's.
  ExpectPage(RootPage(lines(0, 9), false, true), {12});
  expectTallHighlighted(10);

  // Onto the three-row entry 11: the page moves until all of it shows above the marker.
  for (int i = 0; i < 11; ++i) s().Press(Key::kDown);
  ExpectPage(RootPage(lines(3, 11), true, true), {21});
  expectTallHighlighted(19);

  // Up from the first to the last and Home again: the tall first entry comes back whole.
  s().Press(Key::kHome);
  ExpectPage(RootPage(lines(0, 9), false, true), {12});
  expectTallHighlighted(10);
  s().Press(Key::kUp);
  ExpectPage(RootPage(lines(4, 13), true, false), {22});
}

// A screen of 60x15 leaves the root page three rows for its list.
TEST_F(MenuScrollTest, SmallScreenShowsTheCursorBetweenItsMarkers) {
  ASSERT_NO_FATAL_FAILURE(Start(Entries(12), 60, 15));
  // The logo and its blank row give way, so that the list has room for more than one entry.
  const std::vector<std::string> header = {
      "  Demo Frequently Run Commands",
      "",
      "  Welcome to Vorlund Helper Tool (0.1.0), please select fr",
      "  om the list below what activities you would like to perf",
      "  orm",
      "",
  };
  auto page = [&](std::vector<std::string> list) {
    std::vector<std::string> rows = header;
    rows.insert(rows.end(), list.begin(), list.end());
    return PageText(rows, kExitBar, 15);
  };
  auto entries = [](int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("  Entry " + std::to_string(i));
    return rows;
  };
  auto with = [](std::vector<std::string> rows, const std::string& above,
                 const std::string& below) {
    if (!above.empty()) rows.insert(rows.begin(), above);
    if (!below.empty()) rows.push_back(below);
    return rows;
  };
  const std::string more_above(kMoreAbove);
  const std::string more_below(kMoreBelow);
  ExpectPage(page(with(entries(0, 6), "", more_below)), {6});
  s().Press(Key::kDown);
  ExpectPage(page(with(entries(0, 6), "", more_below)), {7});
  s().Press(Key::kDown);
  ExpectPage(page(with(entries(0, 6), "", more_below)), {8});
  s().Press(Key::kPageDown);  // seven entries show, so seven entries on
  ExpectPage(page(with(entries(4, 9), more_above, more_below)), {12});
  s().Press(Key::kEnd);
  ExpectPage(page(with(entries(5, 11), more_above, "")), {13});
  s().Press(Key::kDown);
  ExpectPage(page(with(entries(0, 6), "", more_below)), {6});
}

bool ResizeAndWaitForBar(TerminalSession& session, int cols, int rows) {
  session.Resize(cols, rows);
  return session.WaitFor([&] {
    return session.Rows() == rows && TrimmedRow(session, rows - 1) == kExitBar &&
           TrimmedRow(session, 0) == "  " + std::string(kRootTitle);
  });
}

TEST_F(MenuScrollTest, ShrinkingAndGrowingKeepsTheCursorEntryOnThePage) {
  ASSERT_NO_FATAL_FAILURE(Start(Entries(40)));
  for (int i = 0; i < 15; ++i) s().Press(Key::kDown);
  ExpectPage(RootPage(EntryLines(5, 15), true, true), {21});

  // Five list rows: the cursor's entry stays, now the last one above the marker.
  ASSERT_TRUE(ResizeAndWaitForBar(s(), 80, 16)) << s().Screen();
  ExpectPage(RootPage(EntryLines(13, 15), true, true, 16), {13});

  // Taller again: the page keeps its first entry and fills the rows below it.
  ASSERT_TRUE(ResizeAndWaitForBar(s(), 80, 30)) << s().Screen();
  ExpectPage(RootPage(EntryLines(13, 29), true, true, 30), {13});

  // Down to the last entry and taller still: entries from above fill the rows the list has.
  s().Press(Key::kEnd);
  ExpectPage(RootPage(EntryLines(22, 39), true, false, 30), {28});
  ASSERT_TRUE(ResizeAndWaitForBar(s(), 80, 40)) << s().Screen();
  ExpectPage(RootPage(EntryLines(12, 39), true, false, 40), {38});
}

}  // namespace
}  // namespace vhtool::e2e
