#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/width.h"
#include "widgets/output_filter.h"
#include "widgets/row_lengths.h"

namespace vhtool {

// How much of a command's output is kept: at most `bytes` bytes and `lineBreaks` line breaks
// (carriage returns and line feeds alike, as each starts a row of the page).
struct OutputBudget {
  std::size_t bytes;
  std::size_t lineBreaks;
};

// Collects a command's output into one buffer, in the form a result page shows it (see
// OutputFilter), keeping only what a result page can ever show, so that memory stays bounded
// however much a command prints, while the command goes on being read.
//
// Output within the budget is kept whole. Past it, both ends are kept: the head, the first quarter
// of the budget (up to its bytes or its line breaks, whichever runs out first), and the tail, the
// last rows that fit in what the head left of the budget. The end of a log or a build is where its
// answer is. The tail starts at a row start: a row that reaches into the output dropped between
// them goes whole, unless it is the last row and longer than the tail's budget alone: then the
// tail is its last bytes (whole characters), so that the end of the output is always kept. Finish()
// puts a row telling how much was dropped between the two.
//
// Past the head, every byte of output is copied once and its line breaks are found once: the tail
// is a ring in the buffer after the head, so dropping its oldest rows moves nothing, and the
// lengths of its rows are noted as they come, so that the start of the next row is known when one
// is dropped. The ring grows with what it holds, up to the budget, and is put in order (once) when
// the text is asked for as a whole: by tail(), and by Finish(), which leaves the buffer as head,
// notice row, tail. Until the head is full, all output so far is in head(). The views last until
// the next Append or Finish.
class CollectedOutput final : private FilteredTextSink {
 public:
  // Far more than the tallest and widest screen shows.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  // Enough for long listings to be read to their end, few enough that the page's index of rows
  // stays a few megabytes.
  static constexpr std::size_t kMaxLineBreaks = 1000000;

  CollectedOutput(std::string& buffer, Widths widths,
                  OutputBudget budget = {kMaxBytes, kMaxLineBreaks});

  void Append(std::string_view chunk);
  // The output has ended: completes the text of what was still being received and, when output
  // was dropped, leaves the buffer as head, notice row, tail: the whole text of the page.
  void Finish();
  // Bytes of output, in the form the page shows it, that were not kept.
  std::size_t dropped() const { return static_cast<std::size_t>(tailStart_); }
  std::string_view head() const;
  std::string_view tail() const;
  // The last `bytes` bytes (or fewer) of the text kept so far, for a view of the output while it
  // still comes; `whole` tells whether they start where a row does (the start of the output, or of
  // a tail that follows dropped output).
  std::string_view Recent(std::size_t bytes, bool& whole) const;

 private:
  std::size_t Accept(std::string_view text) override;
  // Never: past the head, the tail takes everything and drops its own front.
  bool Full() const override { return false; }

  // Takes what of `text` fits in the head; returns its length.
  std::size_t takeIntoHead(std::string_view text);
  void startTail();
  void appendToTail(std::string_view text);
  // Moves the start of the tail to the next row start.
  void dropFirstRow() { tailStart_ = rowEnd(); }
  std::uint64_t rowEnd() { return tailStart_ + rows_.PopFront(); }
  // Drops the tail's first row, the end of a row longer than the tail, as a row follows it.
  void dropCutRow();
  // The last row, open or ended and alone in the tail, is longer than the tail's budget: the tail
  // becomes its last bytes, from a whole character on. `text`, at `textStart`, is not in the ring
  // yet.
  void keepEndOfLastRow(std::uint64_t textStart, std::string_view text);
  char byteAt(std::uint64_t at, std::uint64_t textStart, std::string_view text) const;
  // The kept text of the tail, in `first` and, where the ring wraps, `second`.
  void tailPieces(std::string_view& first, std::string_view& second) const;
  // Makes room in the ring for `size` bytes in all.
  void reserveRing(std::size_t size);
  void writeRing(std::string_view text);
  // Puts the tail in order, at the start of the ring. The text kept stays as it is, so the views
  // of it may do this too.
  void straightenRing() const;

  std::string& buffer_;
  OutputFilter filter_;
  OutputBudget budget_;
  OutputBudget headBudget_;
  // What the tail may take once the head is full: what the head left of the budget.
  OutputBudget tailBudget_{};
  bool headFull_ = false;
  std::size_t headLineBreaks_ = 0;
  std::size_t headEnd_ = 0;
  // Positions in the output that went past the head, counted from its first byte: the tail keeps
  // what lies from `tailStart_` (a row start, but for a cut last row) to `tailEnd_`, the end so
  // far; its complete rows are in `rows_`, and the last one ends where `lastRowStart_` starts the
  // row still open.
  std::uint64_t tailStart_ = 0;
  std::uint64_t tailEnd_ = 0;
  std::uint64_t lastRowStart_ = 0;
  RowLengths rows_;
  // The tail's first row is the end of a row longer than the tail, which ended with nothing after
  // it yet. While such a row is still open, `tailStart_` lies past `lastRowStart_` instead.
  bool rowCut_ = false;
  // The ring: `ringCapacity_` bytes of the buffer from `ringStart_` on; the kept tail is the
  // `ringHeld_` bytes from `ringFirst_` on, round the ring's end.
  std::size_t ringStart_ = 0;
  std::size_t ringCapacity_ = 0;
  mutable std::size_t ringFirst_ = 0;
  std::size_t ringHeld_ = 0;
  // The end of the output, copied out where it runs round the ring's end.
  mutable std::string recent_;
};

// The row that stands where output was dropped.
std::string DroppedOutputNotice(std::size_t droppedBytes);

// The whole of a short text in the form a result page shows a command's output.
std::string PageText(std::string_view text, Widths widths);

}  // namespace vhtool
