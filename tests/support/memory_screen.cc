#include "support/memory_screen.h"

#include <algorithm>

#include "base/utf8.h"

namespace vhtool {

MemoryScreen::MemoryScreen(int width, int height, Widths widths)
    : width_(width), height_(height), widths_(widths) {
  // Cells lie row after row: with a width of 80, the cell at x 3, y 2 has index 2 * 80 + 3 = 163.
  cells_.resize(static_cast<std::size_t>(width_ * height_));
}

ErrorValue MemoryScreen::Init() {
  std::lock_guard lock(mutex_);
  initialised_ = true;
  return {};
}

void MemoryScreen::SetStyle(CellStyle style) {
  std::lock_guard lock(mutex_);
  // Cells already there keep their style; only a later Clear or the new cells of a Resize take
  // this one.
  defaultStyle_ = style;
}

void MemoryScreen::SetCursorPlace(CursorPlace place) {
  std::lock_guard lock(mutex_);
  cursorPlace_ = place;
}

CursorPlace MemoryScreen::cursorPlace() const {
  std::lock_guard lock(mutex_);
  return cursorPlace_;
}

void MemoryScreen::Clear() {
  std::lock_guard lock(mutex_);
  cursorPlace_ = {};
  for (Cell_& cell : cells_) cell = Cell_{U" ", defaultStyle_};
}

Size MemoryScreen::GetSize() const {
  std::lock_guard lock(mutex_);
  return {width_, height_};
}

void MemoryScreen::SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                              CellStyle style) {
  std::lock_guard lock(mutex_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Cell_& cell = cells_[static_cast<std::size_t>(y * width_ + x)];
  // The old text goes whole, marks included. The runes are never left empty, which Row needs to
  // read the first one.
  cell.runes.assign(1, mainc);
  cell.runes.append(combining);
  cell.style = style;
}

void MemoryScreen::SetRow(int y, std::span<const RowCell> cells, CellStyle style) {
  std::lock_guard lock(mutex_);
  if (y < 0 || y >= height_) return;
  for (const RowCell& placed : cells) {
    if (placed.x < 0 || placed.x >= width_) continue;
    Cell_& cell = cells_[static_cast<std::size_t>(y * width_ + placed.x)];
    cell.runes.assign(1, placed.mainc);
    cell.style = style;
  }
}

void MemoryScreen::SetBlanks(int x, int y, int count, CellStyle style) {
  std::lock_guard lock(mutex_);
  if (y < 0 || y >= height_) return;
  for (int column = std::max(x, 0); column < std::min(x + count, width_); ++column) {
    Cell_& cell = cells_[static_cast<std::size_t>(y * width_ + column)];
    cell.runes.assign(1, U' ');
    cell.style = style;
  }
}

void MemoryScreen::Show() {
  std::lock_guard lock(mutex_);
  ++shows_;
}

void MemoryScreen::Sync() {
  std::lock_guard lock(mutex_);
  ++syncs_;
}

bool MemoryScreen::InputPending() const {
  std::lock_guard lock(mutex_);
  return !events_.empty();
}

bool MemoryScreen::DrawsInOneColumn(char32_t c) const {
  std::lock_guard lock(mutex_);
  return widths_.Of(c) == 1 && (!asciiOnly_ || c < 0x80);
}

bool MemoryScreen::ShowsCursor() const {
  std::lock_guard lock(mutex_);
  return showsCursor_;
}

void MemoryScreen::SetShowsCursor(bool shows) {
  std::lock_guard lock(mutex_);
  showsCursor_ = shows;
}

void MemoryScreen::SetAsciiOnly(bool asciiOnly) {
  std::lock_guard lock(mutex_);
  asciiOnly_ = asciiOnly;
}

Event MemoryScreen::PollEvent(std::optional<std::chrono::milliseconds>) {
  std::lock_guard lock(mutex_);
  // The timeout is ignored: an empty queue answers at once instead of waiting.
  if (events_.empty()) return Event{EventKind::kClosed};
  Event event = events_.front();
  events_.pop_front();
  return event;
}

void MemoryScreen::Wake() { Queue(Event{EventKind::kWake}); }

void MemoryScreen::Fini() {
  std::lock_guard lock(mutex_);
  finished_ = true;
}

void MemoryScreen::Queue(Event event) {
  std::lock_guard lock(mutex_);
  events_.push_back(event);
}

void MemoryScreen::QueueKey(KeyCode key) { Queue(Event{EventKind::kKey, key, 0}); }

void MemoryScreen::QueueRunes(std::u32string_view runes) {
  for (char32_t r : runes) Queue(Event{EventKind::kKey, KeyCode::kRune, r});
}

void MemoryScreen::InjectPaste(std::string bytes) {
  Event event{EventKind::kPaste};
  event.paste = std::move(bytes);
  Queue(std::move(event));
}

void MemoryScreen::Resize(int width, int height) {
  std::lock_guard lock(mutex_);
  std::vector<Cell_> resized(static_cast<std::size_t>(width * height), Cell_{U" ", defaultStyle_});
  for (int y = 0; y < std::min(height, height_); ++y) {
    for (int x = 0; x < std::min(width, width_); ++x) {
      // at() computes its index with the old width_, so the size may change only after this copy.
      resized[static_cast<std::size_t>(y * width + x)] = at(x, y);
    }
  }
  cells_ = std::move(resized);
  width_ = width;
  height_ = height;
  // Pushed directly, because Queue would lock the mutex a second time.
  events_.push_back(Event{EventKind::kResize});
}

std::string MemoryScreen::Row(int y) const {
  std::lock_guard lock(mutex_);
  std::string row;
  if (y < 0 || y >= height_) return row;
  for (int x = 0; x < width_; ++x) {
    const std::u32string& runes = at(x, y).runes;
    row += EncodeUtf8(runes);
    // The terminal draws a wide character over the next cell too.
    if (widths_.Of(runes[0]) == 2) ++x;
  }
  return row;
}

std::u32string MemoryScreen::Cell(int x, int y) const {
  std::lock_guard lock(mutex_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return at(x, y).runes;
}

CellStyle MemoryScreen::StyleAt(int x, int y) const {
  std::lock_guard lock(mutex_);
  // Nothing is ever drawn off the screen, so a cell there has the style of an untouched one.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return defaultStyle_;
  return at(x, y).style;
}

int MemoryScreen::shows() const {
  std::lock_guard lock(mutex_);
  return shows_;
}

int MemoryScreen::syncs() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

bool MemoryScreen::initialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

bool MemoryScreen::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

}  // namespace vhtool
