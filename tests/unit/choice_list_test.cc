#include "widgets/choice_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

std::vector<std::string> MatchTexts(const ChoiceList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Matches(); ++i) texts.push_back(list.MatchText(i));
  return texts;
}

const std::vector<std::string> kUnits = {"nginx", "NetworkManager", "ssh", "Ünïcode-svc", "cron"};

TEST(ChoiceListTest, FiltersByASubstringWithLetterCaseIgnoredInTheListsOrder) {
  struct Case {
    std::string filter;
    std::vector<std::string> matches;
  };
  const Case cases[] = {
      {"", kUnits},
      {"n", {"nginx", "NetworkManager", "Ünïcode-svc", "cron"}},
      {"N", {"nginx", "NetworkManager", "Ünïcode-svc", "cron"}},
      {"nGi", {"nginx"}},
      {"MANAGER", {"NetworkManager"}},
      {"üNÏ", {"Ünïcode-svc"}},
      {"s", {"ssh", "Ünïcode-svc"}},
      {"zz", {}},
  };
  for (const Case& c : cases) {
    ChoiceList list;
    list.Reset(kUnits, "");
    list.Filter(c.filter);
    EXPECT_EQ(MatchTexts(list), c.matches) << "filter " << c.filter;
  }
}

// A filter never matches across two choices, and finds every choice that holds it even when it
// is found again inside the same one.
TEST(ChoiceListTest, MatchesStayWithinOneChoice) {
  ChoiceList list;
  list.Reset({"ab", "cd", "bcbc", "line\nbreak"}, "");
  list.Filter("bc");
  EXPECT_EQ(MatchTexts(list), (std::vector<std::string>{"bcbc"}));
  list.Filter("b");
  EXPECT_EQ(MatchTexts(list), (std::vector<std::string>{"ab", "bcbc", "line\nbreak"}));
  list.Filter("dbc");
  EXPECT_EQ(MatchTexts(list), (std::vector<std::string>{}));
  list.Filter("e b");  // the line feed in a choice counts as a blank
  EXPECT_EQ(MatchTexts(list), (std::vector<std::string>{"line\nbreak"}));
}

// However the filter changes, the matches are those of a fresh list with that filter.
TEST(ChoiceListTest, NarrowsAndWidensAsTheFilterChanges) {
  ChoiceList list;
  list.Reset(kUnits, "");
  for (const std::string filter : {"s", "ss", "ssh", "sshx", "ssh", "s", "", "r"}) {
    list.Filter(filter);
    ChoiceList fresh;
    fresh.Reset(kUnits, "");
    fresh.Filter(filter);
    EXPECT_EQ(MatchTexts(list), MatchTexts(fresh)) << "filter " << filter;
  }
}

TEST(ChoiceListTest, TheHighlightStaysOnItsChoiceWhileItMatches) {
  ChoiceList list;
  list.Reset(kUnits, "ssh");  // a Default among the choices starts highlighted
  EXPECT_EQ(list.MatchText(list.Cursor()), "ssh");
  list.Filter("s");
  EXPECT_EQ(list.MatchText(list.Cursor()), "ssh");
  list.Filter("svc");  // no longer a match: the first one is highlighted
  EXPECT_EQ(list.MatchText(list.Cursor()), "Ünïcode-svc");
  list.Reset(kUnits, "apache");  // not among them: the first
  EXPECT_EQ(list.Cursor(), 0);
  list.MoveTo(99);
  EXPECT_EQ(list.Cursor(), 4);
  list.MoveTo(-3);
  EXPECT_EQ(list.Cursor(), 0);
}

TEST(ChoiceListTest, MarksStayWithTheirChoicesWhateverTheFilterShows) {
  ChoiceList list;
  list.Reset(kUnits, "");
  list.ToggleMark(2);  // ssh
  list.Filter("cron");
  list.ToggleMark(0);
  list.Filter("");
  EXPECT_TRUE(list.Marked(2));
  EXPECT_TRUE(list.Marked(4));
  EXPECT_EQ(list.MarkedTexts(), (std::vector<std::string>{"ssh", "cron"}));
  list.ToggleMark(2);
  EXPECT_EQ(list.MarkedTexts(), (std::vector<std::string>{"cron"}));
}

TEST(ChoiceListTest, HighlightMovesToTheMatchReadingTheTextAndElseStays) {
  ChoiceList list;
  list.Reset(kUnits, "ssh");
  list.Highlight("cron");
  EXPECT_EQ(list.MatchText(list.Cursor()), "cron");
  list.Highlight("no such unit");
  EXPECT_EQ(list.MatchText(list.Cursor()), "cron");
  // Among the matches only: a choice the filter left out is not highlighted.
  list.Filter("n");
  list.Highlight("ssh");
  EXPECT_EQ(list.MatchText(list.Cursor()), "cron");
}

}  // namespace
}  // namespace vhtool
