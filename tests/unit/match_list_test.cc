#include "widgets/match_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vhtool {

// Found by gtest through the argument's namespace.
void PrintTo(const MatchList::Step& step, std::ostream* os) {
  *os << "match " << step.index << (step.wrapped ? " (wrapped)" : "");
}

namespace {

TEST(MatchList, StepsFromARowToTheNextMatchRoundTheEnds) {
  MatchList matches;
  for (int row : {3, 10, 40}) matches.Add(row);
  enum class Way { kAtOrAfter, kAfter, kBefore };
  struct Case {
    Way way;
    int row;
    MatchList::Step step;
  };
  const Case cases[] = {
      {Way::kAtOrAfter, 0, {0, false}}, {Way::kAtOrAfter, 3, {0, false}},
      {Way::kAtOrAfter, 4, {1, false}}, {Way::kAtOrAfter, 40, {2, false}},
      {Way::kAtOrAfter, 41, {0, true}}, {Way::kAfter, 3, {1, false}},
      {Way::kAfter, 9, {1, false}},     {Way::kAfter, 40, {0, true}},
      {Way::kBefore, 40, {1, false}},   {Way::kBefore, 41, {2, false}},
      {Way::kBefore, 4, {0, false}},    {Way::kBefore, 3, {2, true}},
      {Way::kBefore, 0, {2, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.way)) + " from row " + std::to_string(c.row));
    const std::optional<MatchList::Step> step = c.way == Way::kAtOrAfter ? matches.AtOrAfter(c.row)
                                                : c.way == Way::kAfter   ? matches.After(c.row)
                                                                         : matches.Before(c.row);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(*step, c.step);
  }
  EXPECT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches.Row(1), 10);
}

TEST(MatchList, NoMatchesNoStep) {
  MatchList matches;
  EXPECT_FALSE(matches.AtOrAfter(0));
  EXPECT_FALSE(matches.After(0));
  EXPECT_FALSE(matches.Before(0));
  matches.Add(5);
  matches.Clear();
  EXPECT_TRUE(matches.empty());
  EXPECT_FALSE(matches.After(0));
}

TEST(MatchList, TheBarTellsWhichMatchAndWhereItWrapped) {
  struct Case {
    MatchList::Step step;
    bool forward;
    std::string text;
  };
  const Case cases[] = {
      {{2, false}, true, "match 3 of 12"},
      {{2, false}, false, "match 3 of 12"},
      {{0, true}, true, "match 1 of 12, wrapped to the top"},
      {{11, true}, false, "match 12 of 12, wrapped to the bottom"},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchStepText(c.step, 12, c.forward), c.text);
}

}  // namespace
}  // namespace vhtool
