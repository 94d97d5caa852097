#include "widgets/text_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

// The scans against what they stand for, one byte at a time, from every start in texts longer
// than the sixteen bytes taken at once, so that both the wide steps and the bytes after the last
// of them are tried.
TEST(TextScan, FindsWhatAByteAtATimeFinds) {
  const std::vector<std::string> texts = {
      "",
      "no breaks in this text at all, and longer than sixteen bytes",
      "0123456789abcde\n0123456789abcdef\r\n",
      std::string(40, 'x') + "\n",
      "tab\there, \x1b[31mred\x1b[0m and caf\xc3\xa9\n\r\nend\x7f",
      "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\r\r",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    for (std::size_t from = 0; from <= text.size(); ++from) {
      SCOPED_TRACE(from);
      std::size_t lineBreak = from;
      while (lineBreak < text.size() && !IsLineBreakByte(text[lineBreak])) ++lineBreak;
      EXPECT_EQ(FindLineBreak(text, from), lineBreak < text.size() ? lineBreak : std::string::npos);

      std::size_t printable = from;
      while (printable < text.size() && IsPrintableAsciiByte(text[printable])) ++printable;
      EXPECT_EQ(PrintableAsciiEnd(text, from), printable);

      std::size_t plain = from;
      std::size_t lastBreak = std::string::npos;
      for (; plain < text.size(); ++plain) {
        if (IsLineBreakByte(text[plain])) {
          lastBreak = plain;
        } else if (!IsPrintableAsciiByte(text[plain])) {
          break;
        }
      }
      std::size_t foundBreak = std::string::npos;
      EXPECT_EQ(PlainTextEnd(text, from, foundBreak), plain);
      EXPECT_EQ(foundBreak, lastBreak);

      for (bool carriageReturns : {true, false}) {
        std::vector<std::size_t> expected;
        std::size_t end = from;
        for (; end < text.size(); ++end) {
          if (text[end] == '\n' || (carriageReturns && text[end] == '\r')) {
            expected.push_back(end);
          } else if (!IsPrintableAsciiByte(text[end])) {
            break;
          }
        }
        std::vector<std::size_t> found;
        EXPECT_EQ(ForEachPlainLineBreak(text, from, carriageReturns,
                                        [&](std::size_t at) {
                                          found.push_back(at);
                                          return true;
                                        }),
                  end);
        EXPECT_EQ(found, expected);
      }
    }
    std::vector<std::size_t> breaks;
    ForEachLineBreak(text, [&](std::size_t at) {
      breaks.push_back(at);
      return true;
    });
    std::vector<std::size_t> expected;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (IsLineBreakByte(text[at])) expected.push_back(at);
    }
    EXPECT_EQ(breaks, expected);
  }
}

TEST(TextScan, ForEachLineBreakStopsWhenAsked) {
  const std::string text = std::string(20, '\n');
  int calls = 0;
  ForEachLineBreak(text, [&](std::size_t) { return ++calls < 18; });
  EXPECT_EQ(calls, 18);
}

}  // namespace
}  // namespace vhtool
