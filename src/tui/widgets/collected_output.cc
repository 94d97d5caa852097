#include "widgets/collected_output.h"

#include <algorithm>

#include "base/utf8.h"

namespace vhtool {

namespace {

// A carriage return starts a row of its own on the page, as a line feed does.
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::size_t Remaining(std::size_t budget, std::size_t used) {
  return budget > used ? budget - used : 0;
}

// How many bytes of the tail may be dropped before they are removed from the buffer: each removal
// moves the whole tail, so waiting for an eighth of its budget moves a byte about eight times on
// average, and leaves the buffer at most that much above the budget (1.5 MiB over 16 MiB).
constexpr std::size_t kCompactionShare = 8;

}  // namespace

CollectedOutput::CollectedOutput(std::string& buffer, Widths widths, OutputBudget budget)
    : buffer_(buffer),
      filter_(widths),
      budget_(budget),
      headBudget_{budget.bytes / 4, budget.lineBreaks / 4} {
  if (headBudget_.bytes == 0 || headBudget_.lineBreaks == 0) startTail();
}

void CollectedOutput::Append(std::string_view chunk) { filter_.Feed(chunk, *this); }

void CollectedOutput::Finish() {
  filter_.Finish(*this);
  if (dropped_ == 0) return;
  std::string row;
  if (headEnd_ > 0 && !IsLineBreak(buffer_[headEnd_ - 1])) row += '\n';
  row += DroppedOutputNotice(dropped_);
  // The tail starts the next row, also where it begins within one of the output's rows.
  row += '\n';
  const std::size_t gap = tailStart_ - headEnd_;
  buffer_.replace(headEnd_, gap, row);
  tailStart_ = tailStart_ - gap + row.size();
  lastRowStart_ = lastRowStart_ - gap + row.size();
}

std::string_view CollectedOutput::head() const {
  return std::string_view(buffer_).substr(0, headFull_ ? headEnd_ : buffer_.size());
}

std::string_view CollectedOutput::tail() const {
  if (!headFull_) return {};
  return std::string_view(buffer_).substr(tailStart_);
}

std::size_t CollectedOutput::Accept(std::string_view text) {
  // The filter hands line breaks over one at a time, and never within other text.
  const bool lineBreak = text.size() == 1 && IsLineBreak(text[0]);
  std::string_view rest = text;
  if (!headFull_) rest.remove_prefix(takeIntoHead(text, lineBreak));
  if (!rest.empty()) appendToTail(rest, lineBreak);
  return text.size();
}

std::size_t CollectedOutput::takeIntoHead(std::string_view text, bool lineBreak) {
  std::size_t keep = std::min(text.size(), Remaining(headBudget_.bytes, buffer_.size()));
  // Never half a character.
  while (keep > 0 && keep < text.size() && IsUtf8ContinuationByte(text[keep])) --keep;
  if (lineBreak && keep == 1) ++headLineBreaks_;
  buffer_.append(text.substr(0, keep));
  if (keep < text.size() || buffer_.size() >= headBudget_.bytes ||
      headLineBreaks_ >= headBudget_.lineBreaks) {
    startTail();
  }
  return keep;
}

void CollectedOutput::startTail() {
  headFull_ = true;
  headEnd_ = tailStart_ = lastRowStart_ = buffer_.size();
  // The rest of the budget, so that output that fits it is kept whole however the head filled.
  tailBudget_ = {Remaining(budget_.bytes, headEnd_),
                 Remaining(budget_.lineBreaks, headLineBreaks_)};
  compactAfter_ = std::max<std::size_t>(1, tailBudget_.bytes / kCompactionShare);
  // All the buffer will need, at once: growing it later would copy all of it, and hold the old
  // copy and the new one together for a moment.
  buffer_.reserve(headEnd_ + tailBudget_.bytes + compactAfter_);
}

void CollectedOutput::appendToTail(std::string_view text, bool lineBreak) {
  if (cuttingRow_ || buffer_.size() - lastRowStart_ + text.size() > tailBudget_.bytes) {
    keepEndOfRow(text, lineBreak);
    return;
  }
  // A row kept by its end alone stays only while it is the last one.
  if (rowCut_) {
    dropFirstRow();
    rowCut_ = false;
  }
  // Room first, so that the buffer never holds more than the budget.
  while (buffer_.size() - tailStart_ + text.size() > tailBudget_.bytes) dropFirstRow();
  buffer_.append(text);
  if (lineBreak) {
    ++tailLineBreaks_;
    lastRowStart_ = buffer_.size();
    if (tailLineBreaks_ > tailBudget_.lineBreaks) dropFirstRow();
  }
  compact();
}

void CollectedOutput::keepEndOfRow(std::string_view text, bool lineBreak) {
  if (!cuttingRow_) {
    // The rows before this one go: the end of the output is in this one.
    dropped_ += lastRowStart_ - tailStart_;
    tailStart_ = lastRowStart_;
    tailLineBreaks_ = 0;
    cuttingRow_ = rowCut_ = true;
  }
  if (text.size() >= tailBudget_.bytes) {
    dropWholeTail();
    std::size_t from = text.size() - tailBudget_.bytes;
    while (from < text.size() && IsUtf8ContinuationByte(text[from])) ++from;
    dropped_ += from;
    text.remove_prefix(from);
  } else {
    // The front of what is kept goes, never half a character of it.
    const std::size_t kept = buffer_.size() - tailStart_;
    std::size_t from = tailStart_ + Remaining(kept + text.size(), tailBudget_.bytes);
    while (from < buffer_.size() && IsUtf8ContinuationByte(buffer_[from])) ++from;
    dropped_ += from - tailStart_;
    tailStart_ = from;
    if (tailStart_ == buffer_.size()) {
      std::size_t skip = 0;
      while (skip < text.size() && IsUtf8ContinuationByte(text[skip])) ++skip;
      dropped_ += skip;
      text.remove_prefix(skip);
    }
  }
  buffer_.append(text);
  lastRowStart_ = tailStart_;
  if (lineBreak) {
    ++tailLineBreaks_;
    lastRowStart_ = buffer_.size();
    cuttingRow_ = false;
    // A budget of no line breaks at all cannot hold a row that ends.
    if (tailLineBreaks_ > tailBudget_.lineBreaks) {
      dropWholeTail();
      rowCut_ = false;
    }
  }
  compact();
}

void CollectedOutput::dropFirstRow() {
  const std::size_t end = buffer_.find_first_of("\r\n", tailStart_);
  dropped_ += end + 1 - tailStart_;
  tailStart_ = end + 1;
  --tailLineBreaks_;
}

void CollectedOutput::dropWholeTail() {
  dropped_ += buffer_.size() - tailStart_;
  buffer_.resize(headEnd_);
  tailStart_ = lastRowStart_ = headEnd_;
  tailLineBreaks_ = 0;
}

void CollectedOutput::compact() {
  const std::size_t gap = tailStart_ - headEnd_;
  // Nothing to move when all of the tail was dropped.
  if (gap == 0 || (gap < compactAfter_ && tailStart_ < buffer_.size())) return;
  buffer_.erase(headEnd_, gap);
  tailStart_ -= gap;
  lastRowStart_ -= gap;
}

std::string DroppedOutputNotice(std::size_t droppedBytes) {
  return "[output cut here: " + std::to_string(droppedBytes) + " bytes not kept]";
}

std::string PageText(std::string_view text, Widths widths) {
  std::string page;
  CollectedOutput collected(page, widths);
  collected.Append(text);
  collected.Finish();
  return page;
}

std::string_view CollectedOutput::Recent(std::size_t bytes, bool& whole) const {
  const std::string_view first = head();
  const std::string_view last = tail();
  // Until output is dropped between them, the tail follows the head in the buffer.
  const std::string_view kept = last.empty() || last.data() == first.data() + first.size()
                                    ? std::string_view(first.data(), first.size() + last.size())
                                    : last;
  whole = bytes >= kept.size();
  return kept.substr(whole ? 0 : kept.size() - bytes);
}

}  // namespace vhtool
