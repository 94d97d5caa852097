#include "widgets/output_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

using namespace std::string_literals;

// Takes everything, or stops after `limit` bytes.
class StringSink : public FilteredTextSink {
 public:
  explicit StringSink(std::size_t limit = std::string::npos) : limit_(limit) {}
  // The inner min keeps the subtraction from wrapping below zero. With limit 5 and 3 bytes stored,
  // "defg" has room for 2, so "de" is kept. A text that begins with a non-ASCII byte is taken
  // whole or not at all.
  std::size_t Accept(std::string_view text) override {
    std::size_t keep = std::min(text.size(), limit_ - std::min(limit_, out.size()));
    // Never half a character.
    if (keep < text.size() && static_cast<unsigned char>(text[0]) >= 0x80) keep = 0;
    out.append(text.substr(0, keep));
    return keep;
  }
  // Can be false although a character was just refused: with limit 4 and "abc" stored, a
  // three-byte character does not fit, yet 3 is below 4. Only the result of Accept tells that.
  bool Full() const override { return out.size() >= limit_; }
  std::string out;

 private:
  std::size_t limit_;
};

// One filter sees all the pieces, so state carries over. The sink has no practical limit, hence
// the expected 0 from each Feed. Without Finish, a character cut off at the end would not yet show
// as U+FFFD.
std::string Filter(const std::vector<std::string>& pieces, Widths widths = {}) {
  OutputFilter filter(widths);
  StringSink sink;
  for (const std::string& piece : pieces) EXPECT_EQ(filter.Feed(piece, sink), 0u);
  filter.Finish(sink);
  return sink.out;
}

struct FilterCase {
  const char* name;
  std::string input;
  std::string shown;
};

const std::vector<FilterCase>& Cases() {
  // Tab example: "abc" ends at column 3, so the tab gives 5 spaces; after "abcdefgh" it gives 8.
  // Some literals are split because a hex escape would swallow a following hex digit, as in "\x9b"
  // before "2Jn". The s suffix keeps the text after an embedded NUL. Invalid input gives one
  // U+FFFD for each bad byte, and a lone 0x9b is such a byte, while the pair 0xc2 0x9b starts a
  // control sequence.
  static const std::vector<FilterCase> cases = {
      {"plain text", "abc def\n", "abc def\n"},
      {"tab at the line start", "\tx", "        x"},
      {"tab after three columns", "abc\tx", "abc     x"},
      {"tab on a stop moves a whole stop", "abcdefgh\tx", "abcdefgh        x"},
      {"tabs in a row", "a\t\tb", "a               b"},
      {"tab counts from the line start again", "abcdefghij\nab\tc", "abcdefghij\nab      c"},
      {"tab after a carriage return", "abcde\rab\tc", "abcde\rab      c"},
      {"tab after a wide character", "\u4e2d\u6587x\tb", "\u4e2d\u6587x   b"},
      {"tab after a combining mark", "e\u0301\tb", "e\u0301       b"},
      {"colours", "a\x1b[31;44mred\x1b[0m", "ared"},
      {"private mode", "h\x1b[?1049li", "hi"},
      {"cursor move with intermediates", "a\x1b[1 qb", "ab"},
      {"window title ended by BEL", "s\x1b]0;owned\x07t", "st"},
      {"window title ended by ST", "s\x1b]0;owned\x1b\\t", "st"},
      {"hyperlink", "\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "link"},
      {"device control string", "a\x1bPq#0;2;0;0;0\x1b\\b", "ab"},
      {"SOS, PM and APC strings", "a\x1bXsos\x1b\\b\x1b^pm\x1b\\c\x1b_apc\x1b\\d", "abcd"},
      {"BEL does not end a device string", "a\x1bPx\x07y\x1b\\b", "ab"},
      {"character set", "u\x1b(0lqkv\x1b(B", "ulqkv"},
      {"two-byte sequences",
       "w\x1b"
       "7x\x1b"
       "8y\x1b"
       "cz\x1b=",
       "wxyz"},
      {"C1 CSI",
       "m\xc2\x9b"
       "2Jn",
       "mn"},
      {"C1 OSC ended by C1 ST",
       "a\xc2\x9d"
       "0;t\xc2\x9c"
       "b",
       "ab"},
      {"C1 DCS",
       "a\xc2\x90q\xc2\x9c"
       "b",
       "ab"},
      {"other C1 controls dropped",
       "a\xc2\x85"
       "b\xc2\x80"
       "c",
       "abc"},
      {"C0 controls dropped", "j\x07k\0l\bm\x7fn\x0c"s, "jklmn"},
      {"NUL flood", std::string(10000, '\0') + "x", "x"},
      {"CR and LF kept", "a\r\nb\rc\n", "a\r\nb\rc\n"},
      {"line feed ends a broken CSI and stays", "a\x1b[12\nb", "a\nb"},
      {"ESC ESC starts again", "a\x1b\x1b[1mb", "ab"},
      {"ESC then a non-ASCII character is text", "a\x1b\xc3\xa9", "a\u00e9"},
      {"invalid bytes", "o\xffp\xc3q\x9br", "o\uFFFDp\uFFFDq\uFFFDr"},
      {"overlong and surrogate", "\xc0\xaf|\xed\xa0\x80", "\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD"},
      {"cut-off character at the end", "ab\xe4\xb8", "ab\uFFFD\uFFFD"},
      {"unterminated CSI at the end", "ab\x1b[12", "ab"},
  };
  return cases;
}

TEST(OutputFilter, ShowsOnlyTextWithTabsExpanded) {
  for (const FilterCase& c : Cases()) {
    EXPECT_EQ(Filter({c.input}), c.shown) << c.name;
  }
}

TEST(OutputFilter, GivesTheSameTextWhereverThePiecesEnd) {
  for (const FilterCase& c : Cases()) {
    // Both parts are non-empty, and the cuts also fall inside characters and sequences. The work
    // grows with the square of the input length: the NUL flood alone makes 10000 runs over 10001
    // bytes.
    for (std::size_t cut = 1; cut < c.input.size(); ++cut) {
      EXPECT_EQ(Filter({c.input.substr(0, cut), c.input.substr(cut)}), c.shown)
          << c.name << " cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (char b : c.input) bytes.emplace_back(1, b);
    EXPECT_EQ(Filter(bytes), c.shown) << c.name << " byte by byte";
  }
}

TEST(OutputFilter, KeepsSevenMarksOnACellAsTheWriterDoes) {
  std::string marks;
  for (int i = 0; i < 10; ++i) marks += "\u0301";
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += "\u0301";
  EXPECT_EQ(Filter({"e" + marks + "f"}), "e" + seven + "f");
  // The limit holds as well for marks with no base character before them.
  EXPECT_EQ(Filter({marks}), seven);
}

TEST(OutputFilter, GivesUpASequenceThatRunsOnTooLong) {
  const std::string title(OutputFilter::kMaxSequenceBytes, 't');
  // Within the bound the whole title is left out; past it the rest is text again.
  EXPECT_EQ(Filter({"a\x1b]0;" + title.substr(0, 100) + "\x07" + "b"}), "ab");
  // The bytes after the two-byte introducer are what counts: exactly kMaxSequenceBytes of them are
  // swallowed, and the next byte is text again.
  EXPECT_EQ(Filter({"a\x1b]" + title + "visible\n"}), "avisible\n");
  // The expected length is a subtraction, so this needs a bound of no more than 5000.
  const std::string csi = Filter({"\x1b[" + std::string(5000, '1') + "m"});
  EXPECT_EQ(csi, std::string(5000 - OutputFilter::kMaxSequenceBytes, '1') + "m");
}

TEST(OutputFilter, WideCharactersCountTwoColumnsOnlyWhereTheLocaleDrawsThemSo) {
  // U+00B1 is ambiguous: two columns in East Asian locales.
  EXPECT_EQ(Filter({"\u00b1\tx"}, Widths{false}), "\u00b1       x");
  // The tab fills up to column 8, so a character of two columns leaves 6 spaces where one of a
  // single column leaves 7.
  EXPECT_EQ(Filter({"\u00b1\tx"}, Widths{true}), "\u00b1      x");
}

TEST(OutputFilter, StopsWhereTheSinkIsFullAndTellsWhatWasLeft) {
  OutputFilter filter(Widths{});
  StringSink sink(5);
  // The sink takes "abc" and "de", which leaves "fg". The colour sequence is not part of the
  // count.
  EXPECT_EQ(filter.Feed("abc\x1b[1mdefg", sink), 2u);
  EXPECT_EQ(sink.out, "abcde");

  // A character that does not fit counts with the bytes it began with in the piece before.
  OutputFilter split(Widths{});
  StringSink small(4);
  EXPECT_EQ(split.Feed("abc\xe4", small), 0u);
  // The result can exceed the length of the piece: the refused character counts all 3 of its
  // bytes, one of them held since the last Feed, and "z" makes 4.
  EXPECT_EQ(split.Feed("\xb8\xadz", small), 4u);
  EXPECT_EQ(small.out, "abc");
}

}  // namespace
}  // namespace vhtool
