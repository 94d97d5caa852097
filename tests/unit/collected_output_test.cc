#include "widgets/collected_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vhtool {
namespace {

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

std::size_t Breaks(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsBreak));
}

std::string Collect(const std::vector<std::string>& chunks, OutputBudget budget,
                    std::size_t* dropped = nullptr) {
  std::string buffer;
  CollectedOutput collected(buffer, Widths{}, budget);
  for (const std::string& chunk : chunks) collected.Append(chunk);
  collected.Finish();
  if (dropped) *dropped = collected.dropped();
  return buffer;
}

// What `budget` keeps of `text`, worked out on the whole text at once: the text itself when it
// fits; else the head, the longest start that fits the first quarter of the budget (whole
// characters), and the tail, the longest end that starts a row, holds text and fits in the rest
// of the budget, or else the last row's end, as much of it as fits (whole characters), with the
// notice between them. `text` must be one the output filter passes unchanged.
std::string Expected(std::string_view text, OutputBudget budget) {
  if (text.size() <= budget.bytes && Breaks(text) <= budget.lineBreaks) return std::string(text);
  const OutputBudget head{budget.bytes / 4, budget.lineBreaks / 4};
  std::size_t headEnd = 0;
  std::size_t headBreaks = 0;
  while (headEnd < text.size() && headEnd < head.bytes && headBreaks < head.lineBreaks) {
    std::size_t length = 1;
    while (headEnd + length < text.size() && (text[headEnd + length] & 0xC0) == 0x80) ++length;
    if (headEnd + length > head.bytes) break;
    if (IsBreak(text[headEnd])) ++headBreaks;
    headEnd += length;
  }
  const OutputBudget tail{budget.bytes - headEnd, budget.lineBreaks - headBreaks};
  std::optional<std::size_t> tailStart;
  // The line breaks from `start` to the end, counted as `start` walks back.
  std::size_t endBreaks = 0;
  for (std::size_t start = text.size() + 1; start-- > headEnd;) {
    if (start < text.size() && IsBreak(text[start])) ++endBreaks;
    const bool rowStart = start == 0 || IsBreak(text[start - 1]);
    const std::size_t endBytes = text.size() - start;
    if (rowStart && endBytes <= tail.bytes && endBreaks <= tail.lineBreaks) tailStart = start;
    if (endBytes > tail.bytes) break;
  }
  if (!tailStart || *tailStart == text.size()) {
    std::size_t lastRow = text.size() - 1;
    while (lastRow > headEnd && !IsBreak(text[lastRow - 1])) --lastRow;
    std::size_t start = std::max(lastRow, text.size() - std::min(text.size(), tail.bytes));
    while (start < text.size() && (text[start] & 0xC0) == 0x80) ++start;
    tailStart = Breaks(text.substr(start)) <= tail.lineBreaks ? start : text.size();
  }
  std::string page(text.substr(0, headEnd));
  if (headEnd > 0 && !IsBreak(text[headEnd - 1])) page += '\n';
  page += DroppedOutputNotice(*tailStart - headEnd);
  page += '\n';
  page += text.substr(*tailStart);
  return page;
}

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct CutCase {
  const char* name;
  OutputBudget budget;
  std::string output;
  std::string page;
};

TEST(CollectedOutput, KeepsBothEndsOfOutputPastTheBudget) {
  // A budget of 40 bytes and 8 line breaks: the head takes 10 bytes or 2 line breaks.
  const CutCase cases[] = {
      {"CutByRows",
       {40, 8},
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
       "1\n2\n[output cut here: 8 bytes not kept]\n7\n8\n9\n10\n11\n12\n"},
      // Carriage returns start rows as line feeds do.
      {"CarriageReturnsCountAsRows",
       {1000, 8},
       "0%\r1%\r2%\r3%\r4%\r5%\r6%\r7%\r8%\r9%",
       "0%\r1%\r[output cut here: 3 bytes not kept]\n3%\r4%\r5%\r6%\r7%\r8%\r9%"},
      // The head ends within the row of b; the rest of that row is not kept.
      {"CutByBytes",
       {40, 100},
       "aaaaa\nbbbbb\nccccc\nddddd\neeeee\nfffff\nggggg\nhhhhh\n",
       "aaaaa\nbbbb\n[output cut here: 8 bytes not kept]\nddddd\neeeee\nfffff\nggggg\nhhhhh\n"},
      // The last 30 bytes start within the row of c: the tail starts at the row after it.
      {"RowAcrossTheCutGoesWhole",
       {40, 100},
       "aaaaa\nbbbbb\nccccc\nddddd\neeeee\nfffff\nggggg\nhhh",
       "aaaaa\nbbbb\n[output cut here: 8 bytes not kept]\nddddd\neeeee\nfffff\nggggg\nhhh"},
      // A last row longer than the tail can ever hold keeps its end.
      {"LineThatNeverEnds",
       {40, 8},
       std::string(100, 'x') + "THE-END",
       std::string(10, 'x') + "\n[output cut here: 67 bytes not kept]\n" + std::string(23, 'x') +
           "THE-END"},
      {"LongLastRowWithItsLineBreak",
       {40, 8},
       "ab\n" + std::string(100, 'x') + "THE-END\n",
       "ab\n" + std::string(7, 'x') + "\n[output cut here: 71 bytes not kept]\n" +
           std::string(22, 'x') + "THE-END\n"},
      // The last 31 bytes would start in the middle of a character: the tail starts after it.
      {"LongLastRowOfWideCharacters",
       {40, 8},
       "ab\n" + Repeated("\u00e9", 40) + "END!",
       "ab\n" + Repeated("\u00e9", 3) + "\n[output cut here: 48 bytes not kept]\n" +
           Repeated("\u00e9", 13) + "END!"},
      {"LongLineThenShortRows",
       {40, 8},
       std::string(100, 'x') + "\nok\n",
       std::string(10, 'x') + "\n[output cut here: 91 bytes not kept]\nok\n"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t dropped = 0;
    EXPECT_EQ(Collect({c.output}, c.budget, &dropped), c.page);
    EXPECT_EQ(Expected(c.output, c.budget), c.page) << "the model the random cases use";
    // Fed a byte at a time, the same.
    std::vector<std::string> bytes;
    for (char b : c.output) bytes.emplace_back(1, b);
    EXPECT_EQ(Collect(bytes, c.budget), c.page);
    EXPECT_GT(dropped, 0u);
  }
}

TEST(CollectedOutput, OutputThatFillsTheBudgetIsKeptWhole) {
  const std::string tooMuch = "aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\ndddddd\n";
  const CutCase cases[] = {
      {"ExactlyItsBytes", {40, 8}, tooMuch.substr(0, 40), ""},
      {"ExactlyItsRows", {1000, 8}, "1\n2\n3\n4\n5\n6\n7\n8\n", ""},
      {"ExactlyBoth", {16, 8}, "1\n2\n3\n4\n5\n6\n7\n8\n", ""},
      // The head is full after two rows, the rest takes what is left of the budget.
      {"HeadFullByRowsRestByBytes", {40, 8}, "1\n2\n" + std::string(30, 'a') + "\nbbbb\n", ""},
      // The head stops a byte short rather than split a character; the tail makes up for it.
      {"HeadShortOfACharacter", {40, 8}, std::string(9, 'a') + "\u00e9" + std::string(29, 'b'), ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t dropped = 0;
    EXPECT_EQ(Collect({c.output}, c.budget, &dropped), c.output);
    EXPECT_EQ(dropped, 0u);
    // A line break more is too much.
    EXPECT_NE(Collect({c.output + "\n"}, c.budget).find("[output cut here: "), std::string::npos);
  }
}

TEST(CollectedOutput, MatchesTheWholeTextRuleAndStaysWithinTheBudget) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"a", "b", "\n", "\r", "\u00e9", "xyz"};
  for (int round = 0; round < 3000; ++round) {
    const OutputBudget budget{4 + random() % 60, 1 + random() % 12};
    std::string output;
    const std::size_t length = random() % 120;
    while (output.size() < length) output += pieces[random() % pieces.size()];
    SCOPED_TRACE(testing::PrintToString(output) + " within " + std::to_string(budget.bytes) +
                 " bytes, " + std::to_string(budget.lineBreaks) + " line breaks");

    std::string buffer;
    CollectedOutput collected(buffer, Widths{}, budget);
    // In chunks that may end within a character.
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t size = 1 + random() % 9;
      collected.Append(std::string_view(output).substr(at, size));
      at += size;
      ASSERT_LE(collected.head().size() + collected.tail().size(), budget.bytes);
      // The bytes dropped but not yet removed stay under an eighth of the budget.
      ASSERT_LE(buffer.size(), budget.bytes + std::max<std::size_t>(1, budget.bytes / 8));
    }
    collected.Finish();
    ASSERT_EQ(buffer, Expected(output, budget));
  }
}

TEST(CollectedOutput, HeadAndTailShowTheOutputWhileItComesIn) {
  std::string buffer;
  CollectedOutput collected(buffer, Widths{}, {40, 8});
  collected.Append("1\n");
  EXPECT_EQ(collected.head(), "1\n");
  EXPECT_EQ(collected.tail(), "");
  collected.Append("2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
  EXPECT_EQ(collected.head(), "1\n2\n");
  EXPECT_EQ(collected.tail(), "6\n7\n8\n9\n10\n11\n");
  EXPECT_EQ(collected.dropped(), 6u);
  collected.Append("12");
  EXPECT_EQ(collected.tail(), "6\n7\n8\n9\n10\n11\n12");
  collected.Finish();
  EXPECT_EQ(collected.head(), "1\n2\n");
  EXPECT_EQ(collected.tail(), "6\n7\n8\n9\n10\n11\n12");
  EXPECT_EQ(buffer, "1\n2\n[output cut here: 6 bytes not kept]\n6\n7\n8\n9\n10\n11\n12");
}

// The end of what is kept so far, for the run page: across head and tail while they still meet,
// from the tail alone once output between them was dropped.
TEST(CollectedOutput, RecentGivesTheEndOfWhatIsKeptSoFar) {
  std::string buffer;
  CollectedOutput collected(buffer, Widths{}, {40, 8});
  bool whole = false;
  collected.Append("1\n2\n");
  EXPECT_EQ(collected.Recent(100, whole), "1\n2\n");
  EXPECT_TRUE(whole);
  collected.Append("3\n4\n");  // the head is full; the tail follows it
  EXPECT_EQ(collected.Recent(5, whole), "\n3\n4\n");
  EXPECT_FALSE(whole);
  EXPECT_EQ(collected.Recent(100, whole), "1\n2\n3\n4\n");
  EXPECT_TRUE(whole);
  collected.Append("5\n6\n7\n8\n9\n10\n11\n");
  EXPECT_EQ(collected.Recent(100, whole), "6\n7\n8\n9\n10\n11\n");
  EXPECT_TRUE(whole);
  EXPECT_EQ(collected.Recent(7, whole), "\n10\n11\n");
  EXPECT_FALSE(whole);
}

// Output long enough for the tail's ring to run round its end many times: first rows so short
// that the tail is held by its count of rows, then longer ones, so that the ring grows while it
// runs round, then rows that fill its bytes, then one row longer than the whole tail.
std::string LongOutput() {
  std::string output;
  for (int i = 0; i < 60000; ++i) output += std::to_string(i) + "\n";
  for (int i = 0; i < 30000; ++i) {
    output += std::string(20 + i % 13, static_cast<char>('a' + i % 26));
    output += i % 7 == 0 ? "\r" : " caf\u00e9\n";
  }
  for (int i = 0; i < 3000; ++i) output += std::string(300 + i % 50, 'z') + "\n";
  output += std::string(1200000, 'L') + "\n";
  for (int i = 0; i < 50; ++i) output += "end " + std::to_string(i) + "\n";
  return output;
}

constexpr OutputBudget kLongBudget{1024 * 1024, 40000};

TEST(CollectedOutput, AnyChunkingKeepsWhatTheWholeTextKeeps) {
  const std::string output = LongOutput();
  const std::string whole = Collect({output}, kLongBudget);
  ASSERT_EQ(whole, Expected(output, kLongBudget));
  const std::size_t sizes[] = {1, 2, 3, 7, 15, 16, 17, 100, 4096, 65536, 65537, 1024 * 1024};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < output.size(); at += size)
      chunks.push_back(output.substr(at, size));
    // Compared whole, but reported by its length: the texts are megabytes.
    const std::string page = Collect(chunks, kLongBudget);
    EXPECT_EQ(page.size(), whole.size());
    EXPECT_TRUE(page == whole);
  }
}

// While the ring runs round its end, the end of what is kept reads the same from Recent as from
// the tail; the tail put in order in between changes nothing of what is kept after it.
TEST(CollectedOutput, RecentAndTailAgreeWhileTheRingRunsRound) {
  const std::string output = LongOutput();
  std::string buffer;
  CollectedOutput collected(buffer, Widths{}, kLongBudget);
  std::size_t checked = 0;
  for (std::size_t at = 0; at < output.size(); at += 4099) {
    collected.Append(std::string_view(output).substr(at, 4099));
    if (collected.dropped() == 0) continue;
    for (std::size_t bytes : {std::size_t{1}, std::size_t{10}, std::size_t{5000}}) {
      bool whole = false;
      const std::string recent(collected.Recent(bytes, whole));
      const std::string_view tail = collected.tail();
      ASSERT_EQ(whole, bytes >= tail.size());
      ASSERT_EQ(recent, tail.substr(tail.size() - std::min(bytes, tail.size())));
      ++checked;
    }
  }
  collected.Finish();
  EXPECT_GT(checked, 100u);
  EXPECT_TRUE(buffer == Collect({output}, kLongBudget));
}

TEST(CollectedOutput, TheDefaultBudgetIs16MiBAndAMillionLineBreaks) {
  EXPECT_EQ(CollectedOutput::kMaxBytes, 16u * 1024 * 1024);
  EXPECT_EQ(CollectedOutput::kMaxLineBreaks, 1000000u);

  // By rows: the first 250,000 line breaks and the last 750,000.
  std::string rows;
  CollectedOutput collected(rows, Widths{});
  const std::size_t total = CollectedOutput::kMaxLineBreaks + 50;
  for (std::size_t i = 0; i < total; ++i) collected.Append(i % 2 ? "x\n" : "x\r");
  collected.Finish();
  EXPECT_EQ(collected.dropped(), 50u * 2);
  EXPECT_EQ(collected.head().size(), 250000u * 2);
  EXPECT_EQ(collected.tail().size(), 750000u * 2);
  EXPECT_EQ(rows.size(), 1000000u * 2 + DroppedOutputNotice(100).size() + 1);
  EXPECT_TRUE(rows.ends_with("x\n"));

  // By bytes: a line of 20 MiB keeps its first 4 MiB and its last 12 MiB.
  std::string bytes;
  CollectedOutput line(bytes, Widths{});
  const std::string chunk(1024 * 1024, 'y');
  for (int i = 0; i < 20; ++i) line.Append(chunk);
  line.Append("THE-END");
  line.Finish();
  EXPECT_EQ(line.dropped(), 4u * chunk.size() + 7);
  EXPECT_TRUE(bytes == std::string(4 * chunk.size(), 'y') + "\n" +
                           DroppedOutputNotice(4 * chunk.size() + 7) + "\n" +
                           std::string(12 * chunk.size() - 7, 'y') + "THE-END");
}

}  // namespace
}  // namespace vhtool
