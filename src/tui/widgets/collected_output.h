#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/width.h"
#include "widgets/output_filter.h"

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
// tail is its last bytes, so that the end of the output is always kept. Finish() puts a row
// telling how much was dropped between the two.
//
// While output comes in, the buffer holds the head, then dropped bytes that wait to be compacted
// away, then the tail: head() and tail() are the text kept so far, and the newest rows kept are at
// the end of tail(), or of head() while the tail is empty. Until the head is full, all output so
// far is in head(). Both views last until the next Append or Finish.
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
  std::size_t dropped() const { return dropped_; }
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
  std::size_t takeIntoHead(std::string_view text, bool lineBreak);
  void startTail();
  void appendToTail(std::string_view text, bool lineBreak);
  // The row being received is longer than the tail's budget: keeps its last bytes alone.
  void keepEndOfRow(std::string_view text, bool lineBreak);
  // Drops the tail's first row, which is not its last one.
  void dropFirstRow();
  void dropWholeTail();
  // Removes the dropped bytes from the buffer once there are enough of them to be worth a move
  // of the tail, so that each byte is moved a bounded number of times.
  void compact();

  std::string& buffer_;
  OutputFilter filter_;
  OutputBudget budget_;
  OutputBudget headBudget_;
  // What the tail may take once the head is full: what the head left of the budget.
  OutputBudget tailBudget_{};
  std::size_t compactAfter_ = 0;
  bool headFull_ = false;
  std::size_t headLineBreaks_ = 0;
  // The buffer from `headEnd_` to `tailStart_` is dropped; the tail runs from `tailStart_` to the
  // end, its last row from `lastRowStart_`.
  std::size_t headEnd_ = 0;
  std::size_t tailStart_ = 0;
  std::size_t lastRowStart_ = 0;
  std::size_t tailLineBreaks_ = 0;
  // The row being received is longer than the tail's budget, and loses its front as it grows.
  bool cuttingRow_ = false;
  // The tail's first row is the end of such a row.
  bool rowCut_ = false;
  std::size_t dropped_ = 0;
};

// The row that stands where output was dropped.
std::string DroppedOutputNotice(std::size_t droppedBytes);

// The whole of a short text in the form a result page shows a command's output.
std::string PageText(std::string_view text, Widths widths);

}  // namespace vhtool
