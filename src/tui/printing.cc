#include "tui/printing.h"

#include <string>

#include "tui/utf8.h"

namespace vhtool {

std::string Printing::Init(Screen& screen) {
  if (std::string error = screen.Init(); !error.empty()) return error;
  screen.SetStyle(kScreenDefaultStyle);
  screen.Clear();
  return {};
}

Printing::Printing(Screen& screen, const Style& style, Widths widths)
    : s_(screen), style_(style), widths_(widths) {}

void Printing::Clear() {
  s_.Clear();
  Top();
  page_.clear();
}

void Printing::Return() {
  ++Cursor;
  page_.push_back({PageStep::Kind::kReturn, {}, {}});
}

void Printing::Relayout() {
  const std::vector<PageStep> steps = std::move(page_);
  Clear();
  for (const PageStep& step : steps) replay(step);
  Sync();
}

void Printing::replay(const PageStep& step) {
  switch (step.kind) {
    case PageStep::Kind::kLine:
      putlnWith(step.style, step.text);
      break;
    case PageStep::Kind::kReturn:
      Return();
      break;
    case PageStep::Kind::kBottomBar:
      BottomBar(step.text);
      break;
    case PageStep::Kind::kEcho:
      PutEcho(step.style, step.text);
      break;
  }
}

void Printing::Show() { s_.Show(); }

void Printing::Sync() { s_.Sync(); }

int Printing::puts(CellStyle style, int x, int y, std::string_view text) {
  return write(style, x, y, text, true);
}

int Printing::putc(CellStyle style, int x, int y, std::string_view text) {
  return write(style, x, y, text, false);
}

int Printing::write(CellStyle style, int x, int y, std::string_view text, bool pad) {
  const auto [width, height] = s_.GetSize();
  int i = 0;
  // A cell is drawn only when the next spacing character arrives, so that combining characters
  // that follow their base land in the same cell.
  std::u32string pending;
  int pendingWidth = 0;
  const auto flush = [&] {
    s_.SetContent(x + i, y, pending[0], std::u32string_view(pending).substr(1), style);
  };

  for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
    const char32_t c = DecodeUtf8At(text, pos, length);
    const int w = widths_.Of(c);
    // The margin test runs for every character, zero-width ones included, so it is the pending
    // cell that moves to the next row.
    if (x + i >= width - style_.Indent) {
      ++y;
      i = 0;
      // Below the last row nothing more can show: a command's output may be one line of many
      // megabytes, and walking the rest of it would only delay the page.
      if (y >= height) return y;
    }
    if (w == 0) {
      // A mark without a base, or a control character that must not reach the terminal raw,
      // rides on a space.
      if (pending.empty()) {
        pending.push_back(U' ');
        pendingWidth = 1;
      }
    } else {
      if (!pending.empty()) {
        flush();
        i += pendingWidth;
      }
      pending.clear();
      pendingWidth = w;
    }
    pending.push_back(c);
  }
  if (!pending.empty()) {
    flush();
    if (pad) i += pendingWidth;
  }
  if (pad) {
    for (int col = x + i; col < width; ++col) s_.SetContent(col, y, U' ', {}, style);
  }
  return y;
}

void Printing::putlnWith(CellStyle style, std::string_view text) {
  page_.push_back({PageStep::Kind::kLine, style, std::string(text)});
  for (;;) {
    const std::size_t end = text.find('\n');
    Cursor = puts(style, style_.Indent, Cursor, text.substr(0, end)) + 1;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

void Printing::Putln(std::string_view text, bool highlight) {
  putlnWith(highlight ? style_.Hightlight : style_.Default, text);
}

void Printing::PutlnDisable(std::string_view text) { putlnWith(style_.Disable, text); }

void Printing::BottomBar(std::string_view text) {
  page_.push_back({PageStep::Kind::kBottomBar, {}, std::string(text)});
  std::string bar = "  ";
  bar.append(text);
  puts(style_.Menu, 0, s_.GetSize().height - 1, bar);
}

void Printing::PutEcho(CellStyle style, std::string_view text) {
  // Each key redraws the input line: only the newest one belongs to the page.
  if (!page_.empty() && page_.back().kind == PageStep::Kind::kEcho) page_.pop_back();
  page_.push_back({PageStep::Kind::kEcho, style, std::string(text)});
  puts(style, style_.Indent + xcursor_, Cursor, text);
}

}  // namespace vhtool
