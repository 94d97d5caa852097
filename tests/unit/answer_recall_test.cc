#include "pages/answer_recall.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/answer_history.h"

namespace vhtool {
namespace {

TEST(AnswerHistoryTest, KeepsTheNewestUpToTheLimitAndARepeatOnce) {
  AnswerHistory history;
  for (std::size_t i = 0; i < AnswerHistory::kLimit + 5; ++i) history.Add(std::to_string(i));
  history.Add(std::to_string(AnswerHistory::kLimit + 4));
  ASSERT_EQ(history.size(), AnswerHistory::kLimit);
  EXPECT_EQ(history.Back(0), std::to_string(AnswerHistory::kLimit + 4));
  EXPECT_EQ(history.Back(AnswerHistory::kLimit - 1), "5");
  // Not a repeat of the newest: kept again.
  history.Add("7");
  EXPECT_EQ(history.Back(0), "7");
  EXPECT_EQ(history.Back(1), std::to_string(AnswerHistory::kLimit + 4));
}

TEST(AnswerRecallTest, StepsLikeAShellHistory) {
  AnswerHistory history;
  history.Add("alpha");
  history.Add("beta");
  struct Step {
    bool up;
    std::optional<std::u32string> line;  // what the line becomes; nothing: it stays
  };
  const std::vector<Step> steps = {
      {false, std::nullopt},  // already at the line being typed
      {true, U"beta"},       {true, U"alpha"},  {true, std::nullopt},  // nothing older
      {false, U"beta"},      {false, U"typed"},                        // back to what was typed
      {false, std::nullopt}, {true, U"beta"},
  };
  AnswerRecall recall;
  std::u32string line = U"typed";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::optional<std::u32string> next =
        steps[i].up ? recall.Older(history, line) : recall.Newer(history);
    EXPECT_EQ(next, steps[i].line) << "step " << i;
    if (next) line = *next;
  }
  recall.Reset();
  EXPECT_FALSE(recall.Stepped());
  EXPECT_EQ(recall.Newer(history), std::nullopt);
}

TEST(AnswerRecallTest, NothingToRecallLeavesTheLine) {
  AnswerRecall recall;
  EXPECT_EQ(recall.Older(AnswerHistory{}, U"x"), std::nullopt);
  EXPECT_FALSE(recall.Stepped());
}

}  // namespace
}  // namespace vhtool
