#include "widgets/input_line.h"

#include <string.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "widgets/cell_layout.h"
#include "widgets/line_editing.h"

namespace vhtool {

namespace {

// Room for any secret a person types, so that the text is never moved and leaves no copy behind.
constexpr std::size_t kSecretRoom = 256;

}  // namespace

void InputLine::SetSecret(bool secret) {
  secret_ = secret;
  if (secret_) text_.reserve(kSecretRoom);
}

void InputLine::Wipe() {
  if (!secret_) return;
  text_.resize(text_.capacity());
  ::explicit_bzero(text_.data(), text_.size() * sizeof(char32_t));
  text_.clear();
}

void InputLine::Set(std::u32string text) {
  Wipe();
  if (secret_) {
    // Into the room kept, which a moved-in string would give up.
    text_.assign(text.begin(), text.end());
  } else {
    text_ = std::move(text);
  }
  cursor_ = text_.size();
  changedFrom_.reset();
}

void InputLine::Replace(std::u32string text) {
  Set(std::move(text));
  changedFrom_ = 0;
}

bool InputLine::Edit(const Event& key) {
  const std::size_t before = cursor_;
  if (!EditLine(text_, cursor_, key)) return false;
  changedFrom_ = std::min({changedFrom_.value_or(before), before, cursor_});
  return true;
}

bool InputLine::Paste(std::string_view bytes, std::size_t limit) {
  std::u32string typed = PastedText(bytes);
  typed.resize(std::min(typed.size(), limit - std::min(limit, text_.size())));
  if (typed.empty()) return false;
  changedFrom_ = std::min(changedFrom_.value_or(cursor_), cursor_);
  text_.insert(cursor_, typed);
  cursor_ += typed.size();
  return true;
}

std::u32string_view InputLine::shown(std::u32string& masked) const {
  if (!secret_) return text_;
  masked.assign(text_.size(), U'*');
  return masked;
}

void InputLine::Draw(Printing& p, CellStyle style, int rowsBelow) {
  changedFrom_.reset();
  std::u32string masked;
  echo_.Draw(p, style, shown(masked), cursor_, rowsBelow);
}

bool InputLine::DrawChanges(Printing& p, CellStyle style) {
  if (!changedFrom_) return false;
  std::u32string masked;
  echo_.Update(p, style, shown(masked), cursor_, *changedFrom_);
  changedFrom_.reset();
  return true;
}

void InputLine::DrawInRow(Printing& p, CellStyle style, int y, std::string_view lead) const {
  const Size size = p.screen().GetSize();
  const int wrapColumn = size.width - p.style().Indent;
  // The column of each character of the line, laid out in one row, and of its end; a character
  // that rides on a cell has that cell's.
  const std::string text = EncodeUtf8(text_);
  std::vector<LaidOutCell> cells;
  CellLayout layout(text, 0, INT_MAX / 2, p.widths());
  for (LaidOutCell cell; layout.Next(cell);) cells.push_back(cell);
  std::vector<int> columns(text_.size() + 1, layout.column());
  std::vector<int> widths(text_.size() + 1, 1);
  std::size_t offset = 0;
  std::size_t c = 0;
  for (std::size_t i = 0; i < text_.size() && !cells.empty(); ++i) {
    while (c + 1 < cells.size() && cells[c + 1].offset <= offset) ++c;
    columns[i] = cells[c].column;
    widths[i] = cells[c].width;
    offset += Utf8EncodedLength(text_[i]);
  }
  const int prompt = static_cast<int>(lead.size());
  const int cursorEnd = prompt + columns[cursor_] + widths[cursor_];
  std::size_t from = 0;
  while (from < cursor_ && cursorEnd - columns[from] > wrapColumn) ++from;
  const int cursorX = prompt + columns[cursor_] - columns[from];

  p.puts(style, 0, y, std::string(lead) + EncodeUtf8(std::u32string_view(text_).substr(from)));
  // The cursor's cell in reverse, unless the terminal shows its own cursor there.
  if (!p.screen().ShowsCursor()) {
    const CellStyle reversed{style.bg, style.fg, style.bold};
    const char32_t under = cursor_ < text_.size() ? text_[cursor_] : U' ';
    p.screen().SetContent(cursorX, y, under, {}, reversed);
  }
  p.screen().SetCursorPlace({cursorX, y, true});
}

}  // namespace vhtool
