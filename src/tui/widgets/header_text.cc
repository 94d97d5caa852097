#include "widgets/header_text.h"

#include "widgets/cell_layout.h"

namespace vhtool {
namespace {

int ColumnsOf(std::string_view text, Widths widths) {
  CellLayout layout(text, 0, 1 << 20, widths);
  LaidOutCell cell;
  int columns = 0;
  while (layout.Next(cell)) columns = cell.column + cell.width;
  return columns;
}

}  // namespace

std::string_view TextBelowLastBlankLine(std::string_view description) {
  const std::size_t blank = description.rfind("\n\n");
  return blank == std::string_view::npos ? description : description.substr(blank + 2);
}

std::string CutToOneRow(std::string_view text, int x, int wrapColumn, Widths widths,
                        std::string_view ellipsis) {
  const std::size_t lineEnd = text.find('\n');
  const std::string_view line = text.substr(0, lineEnd);
  const int rowWidth = wrapColumn - x;
  const int room = rowWidth - ColumnsOf(ellipsis, widths);
  // The byte where the text stops so that the ellipsis still fits behind it on the row.
  std::size_t cut = line.size();
  bool cutFound = false;
  bool fits = lineEnd == std::string_view::npos;
  CellLayout layout(line, x, wrapColumn, widths);
  LaidOutCell cell;
  while (layout.Next(cell)) {
    if (!cutFound && (cell.row > 0 || cell.column + cell.width > room)) {
      cut = cell.offset;
      cutFound = true;
    }
    if (cell.row > 0 || cell.column + cell.width > rowWidth) {
      fits = false;
      break;
    }
  }
  if (fits) return std::string(text);
  std::string_view kept = line.substr(0, cut);
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  std::string result(kept);
  result += ellipsis;
  return result;
}

}  // namespace vhtool
