#include "widgets/cell_layout.h"

#include <algorithm>

#include "base/utf8.h"

namespace vhtool {

bool CellLayout::Next(LaidOutCell& cell) {
  while (pos_ < text_.size()) {
    std::size_t length = 0;
    const std::size_t start = pos_;
    const char32_t c = DecodeUtf8At(text_, pos_, length);
    pos_ += length;
    const int w = widths_.Of(c);
    if (x_ + i_ >= wrapColumn_) {
      ++row_;
      i_ = 0;
    }
    if (w == 0) {
      // A mark without a base, or a control character that must not reach the terminal raw,
      // rides on a space.
      if (!hasPending_) startCell(U' ', 1, start);
      if (pending_.runes.size() < kMaxRunesPerCell) pending_.runes.push_back(c);
      continue;
    }
    const bool handOut = hasPending_;
    if (handOut) {
      pending_.column = i_;
      pending_.row = row_;
      i_ += pending_.width;
      cell = pending_;
    }
    startCell(c, w, start);
    if (handOut) return true;
  }
  if (!hasPending_) return false;
  pending_.column = i_;
  pending_.row = row_;
  i_ += pending_.width;
  hasPending_ = false;
  cell = pending_;
  return true;
}

bool CellLayout::NextRow(std::size_t& offset) {
  while (pos_ < text_.size()) {
    // Printable ASCII: each character passes the wrap test or not by the columns alone, and hands
    // the cell before it out; the run up to the first test that fails is taken at once.
    std::size_t run = 0;
    if (hasPending_ && x_ + i_ < wrapColumn_) {
      const std::size_t room =
          1 + static_cast<std::size_t>(std::max(0, wrapColumn_ - x_ - i_ - pending_.width));
      while (run < room && pos_ + run < text_.size()) {
        const auto b = static_cast<unsigned char>(text_[pos_ + run]);
        if (b < 0x20 || b >= 0x7F) break;
        ++run;
      }
    }
    if (run > 0) {
      i_ += pending_.width + static_cast<int>(run) - 1;
      pending_.runes.assign(1, static_cast<char32_t>(text_[pos_ + run - 1]));
      pending_.width = 1;
      pending_.offset = pos_ + run - 1;
      pos_ += run;
      continue;
    }

    std::size_t length = 0;
    const std::size_t start = pos_;
    const char32_t c = DecodeUtf8At(text_, pos_, length);
    pos_ += length;
    const int w = widths_.Of(c);
    bool wrapped = false;
    if (x_ + i_ >= wrapColumn_) {
      ++row_;
      i_ = 0;
      wrapped = true;
      offset = hasPending_ ? pending_.offset : start;
    }
    if (w == 0) {
      if (!hasPending_) startCell(U' ', 1, start);
      if (wrapped) return true;
      continue;
    }
    if (hasPending_) i_ += pending_.width;
    startCell(c, w, start);
    if (wrapped) return true;
  }
  return false;
}

void CellLayout::startCell(char32_t base, int width, std::size_t offset) {
  pending_.runes.assign(1, base);
  pending_.width = width;
  pending_.offset = offset;
  hasPending_ = true;
}

int CountRows(std::string_view text, int x, int wrapColumn, Widths widths, int limit) {
  CellLayout layout(text, x, wrapColumn, widths);
  // A row at a time: the cells themselves are not wanted.
  std::size_t offset = 0;
  while (layout.row() + 1 < limit && layout.NextRow(offset)) {
  }
  const int rows = layout.row() + 1;
  return rows < limit ? rows : limit;
}

int CountLineRows(std::string_view text, int x, int wrapColumn, Widths widths, int limit) {
  int rows = 0;
  while (rows < limit) {
    const std::size_t end = text.find('\n');
    rows += CountRows(text.substr(0, end), x, wrapColumn, widths, limit - rows);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return rows < limit ? rows : limit;
}

}  // namespace vhtool
