#include "widgets/row_index.h"

#include <algorithm>

#include "widgets/cell_layout.h"
#include "widgets/text_scan.h"

namespace vhtool {

void RowIndex::Build(std::string_view text, int x, int wrapColumn, Widths widths,
                     bool carriageReturnBreaks) {
  starts_.clear();
  carriageReturnBreaks_ = carriageReturnBreaks;
  // A line of printable ASCII no longer than the row is wide takes one row, which is what most
  // lines of most output are: they are found, many to a block of sixteen bytes, not laid out.
  const std::size_t room = static_cast<std::size_t>(std::max(0, wrapColumn - x));
  // All the index can need, at once, rather than growing it (and holding the old copy with the
  // new one for a moment) as rows come: no row but the last is empty of bytes. Memory is taken
  // only where rows are written.
  starts_.reserve(std::min(text.size() + 1, kMaxRows));
  const auto addWrappedRows = [&](std::size_t lineStart, std::size_t lineEnd) {
    CellLayout layout(text.substr(lineStart, lineEnd - lineStart), x, wrapColumn, widths);
    std::size_t offset = 0;
    while (starts_.size() < kMaxRows && layout.NextRow(offset)) addRow(lineStart + offset);
  };
  std::size_t lineStart = 0;
  addRow(lineStart);
  for (;;) {
    const std::size_t plainEnd =
        ForEachPlainLineBreak(text, lineStart, carriageReturnBreaks, [&](std::size_t lineEnd) {
          if (lineEnd - lineStart > room) addWrappedRows(lineStart, lineEnd);
          lineStart = lineEnd + 1;
          addRow(lineStart);
          return starts_.size() < kMaxRows;
        });
    if (starts_.size() >= kMaxRows) return;
    // The line that goes on past the plain text, laid out whole.
    std::size_t lineEnd = plainEnd;
    const bool plain = plainEnd == text.size();
    if (!plain) {
      lineEnd = carriageReturnBreaks ? FindLineBreak(text, plainEnd) : text.find('\n', plainEnd);
      if (lineEnd == std::string_view::npos) lineEnd = text.size();
    }
    if (!plain || lineEnd - lineStart > room) addWrappedRows(lineStart, lineEnd);
    if (lineEnd == text.size() || starts_.size() >= kMaxRows) return;
    lineStart = lineEnd + 1;
    addRow(lineStart);
  }
}

RowIndex::Row RowIndex::At(std::string_view text, std::size_t row) const {
  const std::size_t start = starts_[row];
  const bool last = row + 1 == starts_.size();
  const std::size_t end = last ? text.size() : starts_[row + 1];
  std::string_view slice = text.substr(start, end - start);
  if (!slice.empty() && (slice.back() == '\n' || (carriageReturnBreaks_ && slice.back() == '\r'))) {
    slice.remove_suffix(1);
    return {slice, true};
  }
  // The last row of the text ends its line; so does the last one the index has room for.
  if (last) slice = slice.substr(0, slice.find_first_of(carriageReturnBreaks_ ? "\r\n" : "\n"));
  return {slice, last};
}

}  // namespace vhtool
