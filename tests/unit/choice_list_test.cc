#include "tui/choice_list.h"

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

// Typing on narrows the matches of the filter before; erasing widens them again.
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

}  // namespace
}  // namespace vhtool
