// Searching a result page: the search line on the bar row, the steps from match to match round
// the ends, the occurrences marked as the terminal shows them, and a text that is not there.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixture.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::chrono::milliseconds kPageTimeout = 10s;

// The bar of a page too tall for the screen, 80 columns wide: `text`, then the position two
// columns before the right edge.
// The bar of a page that the run of "Count" left, without its margin.
std::string BackBar() { return ResultBar().substr(2); }

std::string Bar(std::string_view text, std::string_view position) {
  std::string bar = "  " + std::string(text);
  bar.append(80 - 2 - position.size() - bar.size(), ' ');
  return bar + std::string(position);
}

// How a terminal shows a marked cell: with colours, the output's colours swapped (dark blue on
// white, bold); without them, in reverse video.
struct TerminalCase {
  const char* term;
  bool colours;
};

class ResultSearchTest : public ToolTest, public ::testing::WithParamInterface<TerminalCase> {
 protected:
  // The result page of `seq 1 2000`: its 4 header rows, 2000 numbers and the empty row after the
  // last line feed.
  void OpenCount() {
    if (!TerminfoEntryExists(GetParam().term))
      GTEST_SKIP() << "no terminfo for " << GetParam().term;
    SessionOptions options = ToolOptions(fixture_);
    options.env["TERM"] = GetParam().term;
    StartTool(R"([{"Title": "Count", "Cli": "seq 1 2000", "Success": "Counted",
                   "PrintOut": true}])",
              options);
    // The cursor on the only entry; without colours the highlight is not told by them.
    ASSERT_TRUE(s().WaitFor([&] {
      return FindLine(s(), "Count").has_value() && TrimmedRow(s(), 23) == kExitBar;
    })) << s().Screen();
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitFor(
        [&] { return TrimmedRow(s(), 23) == Bar(BackBar(), "lines 1-23 of 2005"); }, kPageTimeout))
        << s().Screen();
  }

  // Waits for the row under the title and the bar.
  void ExpectShown(std::string_view first, const std::string& bar) {
    ASSERT_TRUE(s().WaitFor([&] {
      return TrimmedRow(s(), 1) == first && TrimmedRow(s(), 23) == bar;
    })) << s().Screen();
    EXPECT_EQ(TrimmedRow(s(), 0), Title("Count")) << "the title stays on the top row";
  }

  bool Marked(int x, int y) {
    const Cell& cell = s().At(x, y);
    if (GetParam().colours) return cell.fg == 17 && cell.bg == 15 && cell.bold && !cell.reverse;
    return cell.reverse;
  }
  // Which of the columns from `from` to `to` on row `y` are marked.
  std::string Marks(int y, int from, int to) {
    std::string marks;
    for (int x = from; x < to; ++x) marks += Marked(x, y) ? 'r' : '.';
    return marks;
  }
};

TEST_P(ResultSearchTest, GoesFromMatchToMatchAndMarksWhatIsFound) {
  ASSERT_NO_FATAL_FAILURE(OpenCount());
  s().Type("/");
  // The search line's input position: xterm's own cursor, read as the block; vt100 cannot show
  // its cursor, so there the tool draws a blank in reverse, which trims away.
  const std::string atEnd = GetParam().colours ? std::string(kBlock) : "";
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 23) == "  /" + atEnd; })) << s().Screen();
  // Typed with a mistake, mended with the line's own keys.
  s().Type("19x");
  s().Press(Key::kBackspace);
  s().Type("9");
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 23) == "  /199" + atEnd; })) << s().Screen();
  // 199, 1199 and 1990 to 1999: twelve rows hold it.
  s().Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  199", Bar("match 1 of 12", "lines 203-224 of 2005")));
  EXPECT_EQ(Marks(1, 0, 7), "..rrr..");
  EXPECT_EQ(Marks(2, 0, 7), ".......") << "200 holds no 199";

  struct Step {
    const char* key;
    const char* first;  // the row under the title
    const char* bar;
    const char* position;
  };
  const Step steps[] = {
      {"n", "  1199", "match 2 of 12", "lines 1203-1224 of 2005"},
      // Near the end the page goes no further: the match shows lower down, with the next ones.
      {"n", "  1980", "match 3 of 12", "lines 1984-2005 of 2005"},
      {"N", "  1199", "match 2 of 12", "lines 1203-1224 of 2005"},
      {"N", "  199", "match 1 of 12", "lines 203-224 of 2005"},
      {"N", "  1980", "match 12 of 12, wrapped to the bottom", "lines 1984-2005 of 2005"},
      {"n", "  199", "match 1 of 12, wrapped to the top", "lines 203-224 of 2005"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bar);
    s().Type(step.key);
    ASSERT_NO_FATAL_FAILURE(ExpectShown(step.first, Bar(step.bar, step.position)));
    if (std::string_view(step.first) == "  1199") {
      EXPECT_EQ(Marks(1, 0, 8), "...rrr..");
    }
    if (std::string_view(step.first) == "  1980") {
      // 1990 to 1999 on rows 11 to 20, each marked; 1980 and 2000 not.
      for (int y = 11; y <= 20; ++y) {
        EXPECT_EQ(Marks(y, 0, 7), "..rrr..") << TrimmedRow(s(), y);
      }
      EXPECT_EQ(Marks(1, 0, 7), ".......");
      EXPECT_EQ(Marks(21, 0, 7), ".......");
    }
  }

  // Escape leaves the search where the page stands, the marks gone; the next goes back.
  s().Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  199", Bar(BackBar(), "lines 203-224 of 2005")));
  EXPECT_EQ(Marks(1, 0, 7), ".......");
  s().Press(Key::kEscape);
  EXPECT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 23) == kExitBar; })) << s().Screen();
}

TEST_P(ResultSearchTest, TextThatIsNotThereIsNotFound) {
  ASSERT_NO_FATAL_FAILURE(OpenCount());
  s().Press(Key::kPageDown);
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 1) == "  20"; })) << s().Screen();
  s().Type("/nginx");
  s().Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  20", Bar("not found", "lines 24-45 of 2005")));
  for (int y = 1; y < 23; ++y) {
    EXPECT_EQ(Marks(y, 0, 8), "........") << y;
  }
  // Nothing to go to; Enter on the search line did not leave the page, Escape now leaves the
  // search only.
  s().Type("n");
  s().Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  20", Bar(BackBar(), "lines 24-45 of 2005")));
}

// Enter on an empty search line searches again for the text searched last, also once Escape has
// taken its marks down.
TEST_P(ResultSearchTest, AnEmptyLineSearchesAgainAfterEscape) {
  ASSERT_NO_FATAL_FAILURE(OpenCount());
  s().Type("/1199");
  s().Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  1199", Bar("match 1 of 1", "lines 1203-1224 of 2005")));
  s().Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  1199", Bar(BackBar(), "lines 1203-1224 of 2005")));
  EXPECT_EQ(Marks(1, 0, 8), "........");
  s().Press(Key::kHome);
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), 1) == ""; })) << s().Screen();
  s().Type("/");
  s().Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(ExpectShown("  1199", Bar("match 1 of 1", "lines 1203-1224 of 2005")));
  EXPECT_EQ(Marks(1, 0, 8), "..rrrr..");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ResultSearchTest,
                         ::testing::Values(TerminalCase{"xterm-256color", true},
                                           TerminalCase{"vt100", false}),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                           std::string name = info.param.term;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vhtool::e2e
