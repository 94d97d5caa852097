#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "terminal/screen.h"
#include "terminal/width.h"

namespace vhtool {

// A screen held in memory, for tests: it records cells instead of drawing them, and hands out
// events queued in advance. Once the queue is empty it reports the terminal as gone, so a loop
// under test always ends.
class MemoryScreen : public Screen {
 public:
  MemoryScreen(int width, int height, Widths widths = {});

  ErrorValue Init() override;
  void SetStyle(CellStyle style) override;
  void Clear() override;
  Size GetSize() const override;
  void SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                  CellStyle style) override;
  void SetRow(int y, std::span<const RowCell> cells, CellStyle style) override;
  void SetBlanks(int x, int y, int count, CellStyle style) override;
  void Show() override;
  void Sync() override;
  void SetCursorPlace(CursorPlace place) override;
  // As a terminal that cannot show its cursor, so that the pages draw their own, unless told.
  bool ShowsCursor() const override;
  Event PollEvent(std::optional<std::chrono::milliseconds> timeout) override;
  bool InputPending() const override;
  // Queues a kWake after the events queued so far.
  void Wake() override;
  // By the screen's widths, and as a character set of ASCII alone would, once asked to.
  bool DrawsInOneColumn(char32_t c) const override;
  void Fini() override;

  void Queue(Event event);
  void QueueKey(KeyCode key);
  void QueueRunes(std::u32string_view runes);
  // A paste as a terminal in bracketed paste mode marks one: `bytes` as they were pasted.
  void InjectPaste(std::string bytes);
  void Resize(int width, int height);
  // Draws nothing past ASCII as itself, as in a locale whose character set is ASCII.
  void SetAsciiOnly(bool asciiOnly);
  // Shows the terminal's cursor from now on, as most terminals can.
  void SetShowsCursor(bool shows);

  // Where the terminal's cursor would rest.
  CursorPlace cursorPlace() const;

  // What the row shows: each cell's characters, a wide character once.
  std::string Row(int y) const;
  // The cell's characters, main character first.
  std::u32string Cell(int x, int y) const;
  CellStyle StyleAt(int x, int y) const;
  int shows() const;
  int syncs() const;
  bool initialised() const;
  bool finished() const;

 private:
  struct Cell_ {
    std::u32string runes = U" ";
    CellStyle style;
  };
  const Cell_& at(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }

  mutable std::mutex mutex_;
  int width_;
  int height_;
  Widths widths_;
  CellStyle defaultStyle_;
  std::vector<Cell_> cells_;
  CursorPlace cursorPlace_;
  std::deque<Event> events_;
  int shows_ = 0;
  int syncs_ = 0;
  bool initialised_ = false;
  bool finished_ = false;
  bool asciiOnly_ = false;
  bool showsCursor_ = false;
};

}  // namespace vhtool
