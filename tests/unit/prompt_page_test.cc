// The prompt page of a value argument: the values given so far above its input line, and the list
// of its choices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"
#include "terminal/width.h"
#include "widgets/unseen_escaped.h"

namespace vhtool {
namespace {

class PromptPageTest : public MenuOnMemoryScreen {
 protected:
  PromptPageTest() { menu().Title = "Root"; }

  // Enter on the entry, then `events`; the loops end when they run out.
  void Ask(Argument argument, std::vector<Event> events = {}) {
    argument.Name = "--host";
    argument.Title = "Hosts";
    Option option = Entry("Ping");
    option.Cli = "true";
    option.Args = SharedList<Argument>{argument};
    menu().Options = SharedList<Option>{option};
    menu().Cursor = 0;
    menu().PrintMenu();
    screen->QueueKey(KeyCode::kEnter);
    for (Event& event : events) screen->Queue(std::move(event));
    RunLoops(menu());
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < 24; ++y) rows.push_back(Text(y));
    return rows;
  }
};

// Row 0 the title, 2 the question, 3 its (empty) description: the values start at row 4.
TEST_F(PromptPageTest, ValuesThatDoNotFitShowTheNewestUnderAMarker) {
  struct Case {
    int values;
    std::string firstRow;   // row 4
    std::string lastValue;  // the row above the input line
    int inputRow;
  };
  const Case cases[] = {
      {3, "  value 0", "  value 2", 7},
      {18, "  value 0", "  value 17", 22},
      {19, "  \u2191 more", "  value 18", 22},
      {40, "  \u2191 more", "  value 39", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    Argument argument;
    argument.Multiple = true;
    for (int i = 0; i < c.values; ++i) argument.Value.push_back("value " + std::to_string(i));
    Ask(argument);
    EXPECT_EQ(Text(4), c.firstRow);
    EXPECT_EQ(Text(c.inputRow - 1), c.lastValue);
    EXPECT_EQ(Text(c.inputRow), "  \u2588");
    EXPECT_EQ(screen->cursorPlace().y, c.inputRow);
    if (c.firstRow != "  value 0") {
      // Every row under the marker holds a value, the newest ones in their order.
      const int first = c.values - (c.inputRow - 5);
      EXPECT_EQ(Text(5), "  value " + std::to_string(first));
    }
  }
}

// A value that wraps over rows is shown whole or not at all, unless it is the newest.
TEST_F(PromptPageTest, ALongNewestValueIsShownAsFarAsItFits) {
  Argument argument;
  argument.Multiple = true;
  argument.Value = {"old", std::string(76 * 30, 'x')};
  Ask(argument);
  EXPECT_EQ(Text(4), "  \u2191 more");
  EXPECT_EQ(Text(5), "  " + std::string(76, 'x'));
  EXPECT_EQ(Text(21), "  " + std::string(76, 'x'));
  EXPECT_EQ(Text(22), "  \u2588");
}

TEST_F(PromptPageTest, AChoiceShowsWhatWouldNotShowEscaped) {
  Argument argument;
  argument.Choices = {"two\nlines", "tab\there", "zero\u200bwidth", "plain", "back\\slash"};
  Ask(argument);
  // The filter line at row 4, the choices under it.
  EXPECT_EQ(Text(5), "  two\\nlines");
  EXPECT_EQ(Text(6), "  tab\\there");
  EXPECT_EQ(Text(7), "  zero\\u200bwidth");
  EXPECT_EQ(Text(8), "  plain");
  EXPECT_EQ(Text(9), "  back\\slash");
  EXPECT_EQ(Text(10), "");
}

TEST_F(PromptPageTest, APasteFiltersTheChoicesOnce) {
  Argument argument;
  argument.Choices = {"debug", "error", "warning", "err-only"};
  Event paste{EventKind::kPaste};
  paste.paste = "er\nr";
  Ask(argument, {paste});
  EXPECT_EQ(Text(4), "  err\u2588");
  EXPECT_EQ(Text(5), "  error");
  EXPECT_EQ(Text(6), "  err-only");
  EXPECT_EQ(Text(7), "");
}

TEST(UnseenEscapedTest, EscapesWhatLeavesNothingToSee) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"zero\u200bwidth", "zero\\u200bwidth"},
      {"bidi\u202eoverride", "bidi\\u202eoverride"},
      {"nel\u0085", "nel\\u0085"},
      {"caf\u00e9 e\u0301", "caf\u00e9 e\u0301"},
      {"\u0301lone mark", "\\u0301lone mark"},
      {"bad\xff", "bad\\xff"},
      {"C:\\dir", "C:\\dir"},
      {"C:\\new\n", "C:\\\\new\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UnseenEscaped(c.text, Widths{}), c.shown);
  }
}

}  // namespace
}  // namespace vhtool
