#include "widgets/collected_output.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "widgets/text_scan.h"

namespace vhtool {

namespace {

std::size_t Remaining(std::size_t budget, std::size_t used) {
  return budget > used ? budget - used : 0;
}

// The ring starts small and grows by a thirty-second at a time, so that output whose tail is held
// by its rows rather than its bytes does not take the whole budget of bytes. It grows only while
// what it holds grows, and then moves at most the part of it that runs round its end: what growing
// costs is bounded by the budget, not by the length of the output.
constexpr std::size_t kFirstRingBytes = 64 * 1024;
constexpr std::size_t kRingGrowthShare = 32;
// The notice row and the line breaks around it, whatever the count in it.
constexpr std::size_t kNoticeRoom = 64;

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
  rows_.Release();
  if (!headFull_) return;
  straightenRing();
  const std::size_t kept = static_cast<std::size_t>(tailEnd_ - tailStart_);
  buffer_.resize(ringStart_ + kept);
  ringCapacity_ = kept;
  if (dropped() == 0) return;
  std::string row;
  if (headEnd_ > 0 && !IsLineBreakByte(buffer_[headEnd_ - 1])) row += '\n';
  row += DroppedOutputNotice(dropped());
  // The tail starts the next row, also where it begins within one of the output's rows.
  row += '\n';
  buffer_.insert(headEnd_, row);
  ringStart_ += row.size();
}

std::string_view CollectedOutput::head() const {
  return std::string_view(buffer_).substr(0, headFull_ ? headEnd_ : buffer_.size());
}

std::string_view CollectedOutput::tail() const {
  if (!headFull_) return {};
  straightenRing();
  return std::string_view(buffer_).substr(ringStart_,
                                          static_cast<std::size_t>(tailEnd_ - tailStart_));
}

std::size_t CollectedOutput::Accept(std::string_view text) {
  std::string_view rest = text;
  if (!headFull_) rest.remove_prefix(takeIntoHead(text));
  if (!rest.empty()) appendToTail(rest);
  return text.size();
}

std::size_t CollectedOutput::takeIntoHead(std::string_view text) {
  std::size_t keep = std::min(text.size(), Remaining(headBudget_.bytes, buffer_.size()));
  // Up to the line break that fills the head's rows.
  const std::size_t breaksLeft = headBudget_.lineBreaks - headLineBreaks_;
  std::size_t breaks = 0;
  ForEachLineBreak(text.substr(0, keep), [&](std::size_t at) {
    if (++breaks < breaksLeft) return true;
    keep = at + 1;
    return false;
  });
  // Never half a character.
  while (keep > 0 && keep < text.size() && IsUtf8ContinuationByte(text[keep])) --keep;
  headLineBreaks_ += breaks;
  buffer_.append(text.substr(0, keep));
  if (keep < text.size() || buffer_.size() >= headBudget_.bytes ||
      headLineBreaks_ >= headBudget_.lineBreaks) {
    startTail();
  }
  return keep;
}

void CollectedOutput::startTail() {
  headFull_ = true;
  headEnd_ = ringStart_ = buffer_.size();
  // The rest of the budget, so that output that fits it is kept whole however the head filled.
  tailBudget_ = {Remaining(budget_.bytes, headEnd_),
                 Remaining(budget_.lineBreaks, headLineBreaks_)};
  // All the buffer will need, at once: growing it later would copy all of it, and hold the old
  // copy and the new one together for a moment. Only what the ring comes to use is touched.
  buffer_.reserve(headEnd_ + tailBudget_.bytes + kNoticeRoom);
}

void CollectedOutput::appendToTail(std::string_view text) {
  const std::uint64_t start = tailEnd_;
  tailEnd_ += text.size();
  // The rows first: every line break ends one.
  ForEachLineBreak(text, [&](std::size_t at) {
    const std::uint64_t rowStart = start + at + 1;
    // A row kept by its end alone stays only while it is the last one.
    if (rowCut_) dropCutRow();
    // The tail starts within the row that ends here when that row is being cut.
    const bool cut = tailStart_ > lastRowStart_;
    if (rows_.size() >= tailBudget_.lineBreaks) {
      if (rows_.empty()) {
        tailStart_ = rowStart;
      } else {
        dropFirstRow();
      }
    }
    if (tailStart_ < rowStart) {
      rows_.Push(static_cast<std::uint32_t>(rowStart - std::max(lastRowStart_, tailStart_)));
      rowCut_ = cut;
    }
    lastRowStart_ = rowStart;
    return true;
  });
  if (rowCut_ && lastRowStart_ < tailEnd_) dropCutRow();
  // Then the bytes: the oldest rows go until the rest fits.
  while (tailEnd_ - tailStart_ > tailBudget_.bytes) {
    const bool lastRowEnded = lastRowStart_ == tailEnd_;
    if (rows_.empty() || (rows_.size() == 1 && lastRowEnded)) {
      // The last row is longer than the tail alone: it keeps its end, so that the end of the
      // output is always shown.
      keepEndOfLastRow(start, text);
      break;
    }
    dropFirstRow();
  }
  // Only now is anything copied, and only what is kept.
  const std::size_t kept = static_cast<std::size_t>(tailEnd_ - tailStart_);
  if (kept > text.size()) {
    // What the ring held before, less its oldest rows dropped now.
    const std::size_t before = kept - text.size();
    ringFirst_ += ringHeld_ - before;
    if (ringFirst_ >= ringCapacity_) ringFirst_ -= ringCapacity_;
    ringHeld_ = before;
    writeRing(text);
  } else {
    ringFirst_ = 0;
    ringHeld_ = 0;
    writeRing(text.substr(text.size() - kept));
  }
}

void CollectedOutput::dropCutRow() {
  dropFirstRow();
  rowCut_ = false;
}

void CollectedOutput::keepEndOfLastRow(std::uint64_t textStart, std::string_view text) {
  const bool ended = !rows_.empty();
  tailStart_ = tailEnd_ - tailBudget_.bytes;
  // Never half a character.
  while (tailStart_ < tailEnd_ && IsUtf8ContinuationByte(byteAt(tailStart_, textStart, text))) {
    ++tailStart_;
  }
  if (!ended) return;
  // The row that ended is the tail's only row, now shorter.
  rows_.Release();
  if (tailStart_ < tailEnd_) rows_.Push(static_cast<std::uint32_t>(tailEnd_ - tailStart_));
  rowCut_ = tailStart_ < tailEnd_;
}

char CollectedOutput::byteAt(std::uint64_t at, std::uint64_t textStart,
                             std::string_view text) const {
  if (at >= textStart) return text[static_cast<std::size_t>(at - textStart)];
  // Before the text, in the ring, which ends where the text starts.
  const std::size_t back = static_cast<std::size_t>(textStart - at);
  std::size_t index = ringFirst_ + ringHeld_ + ringCapacity_ - back;
  while (index >= ringCapacity_) index -= ringCapacity_;
  return buffer_[ringStart_ + index];
}

void CollectedOutput::reserveRing(std::size_t size) {
  if (size <= ringCapacity_) return;
  const std::size_t grown =
      std::min(tailBudget_.bytes, std::max({size, ringCapacity_ + ringCapacity_ / kRingGrowthShare,
                                            std::min(kFirstRingBytes, tailBudget_.bytes)}));
  // Within what startTail reserved: the buffer stays where it is.
  buffer_.resize(ringStart_ + grown);
  if (ringFirst_ + ringHeld_ > ringCapacity_) {
    // The part from the oldest byte to the old end goes to the new end.
    const std::size_t upper = ringCapacity_ - ringFirst_;
    char* const ring = buffer_.data() + ringStart_;
    std::memmove(ring + grown - upper, ring + ringFirst_, upper);
    ringFirst_ = grown - upper;
  }
  ringCapacity_ = grown;
}

void CollectedOutput::writeRing(std::string_view text) {
  if (text.empty()) return;
  reserveRing(ringHeld_ + text.size());
  char* const ring = buffer_.data() + ringStart_;
  std::size_t at = ringFirst_ + ringHeld_;
  if (at >= ringCapacity_) at -= ringCapacity_;
  const std::size_t first = std::min(text.size(), ringCapacity_ - at);
  std::memcpy(ring + at, text.data(), first);
  std::memcpy(ring, text.data() + first, text.size() - first);
  ringHeld_ += text.size();
}

void CollectedOutput::tailPieces(std::string_view& first, std::string_view& second) const {
  const std::string_view ring = std::string_view(buffer_).substr(ringStart_, ringCapacity_);
  const std::size_t upper = std::min(ringHeld_, ringCapacity_ - ringFirst_);
  first = ring.substr(ringFirst_, upper);
  second = ring.substr(0, ringHeld_ - upper);
}

void CollectedOutput::straightenRing() const {
  if (ringFirst_ == 0) return;
  char* const ring = buffer_.data() + ringStart_;
  if (ringFirst_ + ringHeld_ <= ringCapacity_) {
    std::memmove(ring, ring + ringFirst_, ringHeld_);
  } else {
    std::rotate(ring, ring + ringFirst_, ring + ringCapacity_);
  }
  ringFirst_ = 0;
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
  std::string_view first = head();
  std::string_view second;
  // Until output is dropped between them, the tail follows the head in the buffer: nothing has
  // left the ring, so it has not run round its end.
  if (headFull_ && dropped() > 0) {
    tailPieces(first, second);
  } else if (headFull_) {
    first = std::string_view(buffer_.data(), headEnd_ + ringHeld_);
  }
  const std::size_t size = first.size() + second.size();
  whole = bytes >= size;
  const std::size_t wanted = whole ? size : bytes;
  if (wanted <= second.size()) return second.substr(second.size() - wanted);
  if (second.empty()) return first.substr(first.size() - wanted);
  recent_.assign(first.substr(first.size() - (wanted - second.size())));
  recent_.append(second);
  return recent_;
}

}  // namespace vhtool
