#include "widgets/row_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/cell_layout.h"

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

// Row starts worked out one line at a time with the cell layout alone.
std::vector<std::size_t> LaidOutStarts(std::string_view text, int x, int wrapColumn,
                                       bool carriageReturnBreaks) {
  std::vector<std::size_t> starts;
  std::size_t lineStart = 0;
  for (;;) {
    std::size_t lineEnd = text.find_first_of(carriageReturnBreaks ? "\r\n" : "\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    starts.push_back(lineStart);
    CellLayout layout(text.substr(lineStart, lineEnd - lineStart), x, wrapColumn, Widths{});
    std::size_t offset = 0;
    while (layout.NextRow(offset)) starts.push_back(lineStart + offset);
    if (lineEnd == text.size()) return starts;
    lineStart = lineEnd + 1;
  }
}

// Lines of plain ASCII around the width of a row, many to a block of sixteen bytes and across
// blocks, mixed with lines the index has to lay out (wide characters, controls kept in page
// texts, carriage returns in either role), give the rows the layout gives.
TEST(RowIndex, FindsTheRowsTheLayoutFinds) {
  std::string text;
  const char* const odd[] = {"\u4e2d\u6587\u4e2d", "tab\there", "cr\rin the line", "caf\u00e9"};
  for (int i = 0; i < 400; ++i) {
    text += std::string(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
    if (i % 17 == 0) text += odd[i / 17 % 4];
    if (i % 29 == 0) text += std::string(6 + i % 3, 'w');
    text += i % 11 == 0 ? "\r" : "\n";
  }
  for (bool carriageReturnBreaks : {true, false}) {
    for (int width : {4, 8, 9, 10, 14, 80}) {
      SCOPED_TRACE(testing::Message()
                   << "width " << width << ", carriage returns break " << carriageReturnBreaks);
      RowIndex index;
      index.Build(text, 2, width - 2, Widths{}, carriageReturnBreaks);
      std::vector<std::size_t> starts;
      for (std::size_t row = 0; row < index.size(); ++row) {
        starts.push_back(static_cast<std::size_t>(index.At(text, row).text.data() - text.data()));
      }
      EXPECT_EQ(starts, LaidOutStarts(text, 2, width - 2, carriageReturnBreaks));
    }
  }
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
