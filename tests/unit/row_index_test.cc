#include "widgets/row_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhtool {
namespace {

struct IndexedRow {
  std::string text;
  bool endsLine;
  bool operator==(const IndexedRow&) const = default;
};

void PrintTo(const IndexedRow& row, std::ostream* os) {
  *os << testing::PrintToString(row.text) << (row.endsLine ? " (ends line)" : "");
}

// The rows of `text` from the page's indent of 2 on a screen `width` columns wide.
std::vector<IndexedRow> Rows(std::string_view text, int width, bool carriageReturnBreaks = true) {
  RowIndex index;
  index.Build(text, 2, width - 2, Widths{}, carriageReturnBreaks);
  std::vector<IndexedRow> rows;
  for (std::size_t i = 0; i < index.size(); ++i) {
    const RowIndex::Row row = index.At(text, i);
    rows.push_back({std::string(row.text), row.endsLine});
  }
  return rows;
}

TEST(RowIndex, SplitsLinesAndWrapsThemAsTheWriterDoes) {
  struct Case {
    std::string text;
    int width;
    std::vector<IndexedRow> rows;
  };
  const Case cases[] = {
      {"", 10, {{"", true}}},
      {"one\ntwo\n", 10, {{"one", true}, {"two", true}, {"", true}}},
      {"a\r\nb", 10, {{"a", true}, {"", true}, {"b", true}}},
      // Six columns between the margins; a seventh character may stand in the margin.
      {"abcdefg", 10, {{"abcdefg", true}}},
      {"abcdefgh", 10, {{"abcdef", false}, {"gh", true}}},
      {"abcdefghijklmn\nx", 10, {{"abcdef", false}, {"ghijkl", false}, {"mn", true}, {"x", true}}},
      // A wide character that would cross the margin starts the next row.
      {"abcdef\u4e2d\u6587", 10, {{"abcdef", false}, {"\u4e2d\u6587", true}}},
      {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e",
       10,
       {{"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", false}, {"e\u0301e", true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(c.text, c.width), c.rows) << testing::PrintToString(c.text);
  }
}

TEST(RowIndex, PageTextsBreakAtLineFeedsOnly) {
  EXPECT_EQ(Rows("a\rb\nc", 10, false), (std::vector<IndexedRow>{{"a\rb", true}, {"c", true}}));
}

TEST(RowIndex, IsBuiltAgainForAnotherWidth) {
  const std::string text(100, 'x');
  RowIndex index;
  index.Build(text, 2, 78, Widths{}, true);
  EXPECT_EQ(index.size(), 2u);
  index.Build(text, 2, 38, Widths{}, true);
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.At(text, 2).text, std::string(28, 'x'));
}

}  // namespace
}  // namespace vhtool
