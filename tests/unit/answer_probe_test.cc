#include "pages/answer_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vhtool {
namespace {

// Runs a probe of `cli` with `args` and waits, at most a few seconds, for the call that says it
// has ended.
std::optional<ProbeResult> Probe(const std::string& cli, SharedList<Argument> args,
                                 AnswerProbe::Keeping keeping) {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  AnswerProbe probe(cli, std::move(args), Widths{}, keeping, [&] {
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
  });
  std::unique_lock lock(mutex);
  if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return ended; })) {
    return std::nullopt;
  }
  return probe.Take();
}

Argument Bound(std::string variable, std::string value) {
  Argument argument;
  argument.Envar = std::move(variable);
  argument.Value = {std::move(value)};
  return argument;
}

TEST(AnswerProbeTest, KeepsTheNonEmptyLinesEndedByLineFeedsOrCarriageReturns) {
  const std::optional<ProbeResult> result =
      Probe("printf a\\r\\n\\nb\\rc\\n\\n\\nd", {}, {.lines = 10, .folded = true});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->error);
  EXPECT_EQ(result->lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(result->linesLeftOut, 0u);
  EXPECT_EQ(result->folded.Count(), 4u);
}

TEST(AnswerProbeTest, LinesOfCharactersBeyondAsciiAreKeptFoldedAndCountedWhole) {
  // Each character beyond ASCII and each tab reaches the lines apart from the text around it.
  const std::optional<ProbeResult> result =
      Probe("printf caf\\303\\251\\tbar\\nNA\\303\\217VE\\n\\303\\251t\\303\\251\\nz", {},
            {.lines = 2, .folded = true});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->error);
  EXPECT_EQ(result->lines, (std::vector<std::string>{"caf\u00e9    bar", "NA\u00cfVE"}));
  EXPECT_EQ(result->linesLeftOut, 2u);
  ASSERT_EQ(result->folded.Count(), 2u);
  std::vector<std::size_t> found;
  result->folded.Find(FoldedTexts::FoldNeedle("\u00c9    B"), found);
  EXPECT_EQ(found, (std::vector<std::size_t>{0}));
  result->folded.Find(FoldedTexts::FoldNeedle("a\u00efv"), found);
  EXPECT_EQ(found, (std::vector<std::size_t>{1}));
}

TEST(AnswerProbeTest, CountsTheLinesPastThoseKeptAndGetsTheAnswersVariables) {
  // 1,000 bytes: ten lines of 99 letters, each made by the probe from the variable.
  const std::optional<ProbeResult> result =
      Probe(VHTOOL_PROBE, SharedList<Argument>{Bound("PROBE_BYTES", "1000")}, {.lines = 3});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->error);
  ASSERT_EQ(result->lines.size(), 3u);
  EXPECT_EQ(result->lines[0], std::string(99, 'x'));
  EXPECT_EQ(result->linesLeftOut, 7u);
  // Not asked to fold: nothing folded.
  EXPECT_EQ(result->folded.Count(), 0u);
}

TEST(AnswerProbeTest, AFailureKeepsItsStatusAndTheEndOfItsStandardError) {
  const std::optional<ProbeResult> result =
      Probe(VHTOOL_PROBE,
            SharedList<Argument>{Bound("PROBE_EXIT", "3"), Bound("PROBE_STDERR", "no such unit\n")},
            {.lines = 10});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, ErrorValue("exit status 3"));
  EXPECT_EQ(result->errorTail, "no such unit\n");
}

TEST(AnswerProbeTest, AProgramThatIsNotFoundFailsWithoutOutput) {
  const std::optional<ProbeResult> result = Probe("vhtool-no-such-program", {}, {.lines = 10});
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->error);
  EXPECT_NE(result->error->find("executable file not found"), std::string::npos) << *result->error;
  EXPECT_TRUE(result->lines.empty());
}

}  // namespace
}  // namespace vhtool
