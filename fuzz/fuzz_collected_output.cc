// A command's output collected under a small budget, so that the fuzzer soon goes past it: however
// the reads cut the output, the page text is the same; it keeps within the budget, with its head
// the start of the filtered output and its tail the end of it from a row start on (or the end of a
// last row too long for it), and the notice row between them telling how much was dropped.
//
// The first byte chooses the widths (bit 0: East-Asian), the next two the budget's bytes and line
// breaks; then a cut pattern (see cut_pattern.h); the rest is the output.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "cut_pattern.h"
#include "terminal/width.h"
#include "widgets/collected_output.h"
#include "widgets/output_filter.h"

namespace vhtool {
namespace {

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Budgets up to these: a few rows of a few dozen bytes, zero included.
constexpr std::size_t kMaxBudgetBytes = 160;
constexpr std::size_t kMaxBudgetLineBreaks = 24;

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::size_t LineBreaks(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsLineBreak));
}

// The filter's text of the output so far, kept whole.
class WholeText final : public FilteredTextSink {
 public:
  std::size_t Accept(std::string_view text) override {
    text_.append(text);
    return text.size();
  }
  bool Full() const override { return false; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct Collected {
  std::string page;
  std::string head;
  std::string tail;
  std::size_t dropped = 0;
  bool operator==(const Collected&) const = default;
};

// While output comes in: what is kept is within the budget and is the start and the end of the
// output so far, and the recent bytes are the end of what is kept.
void CheckWhileCollecting(const CollectedOutput& collected, std::string_view soFar,
                          OutputBudget budget) {
  const std::string_view head = collected.head();
  const std::string_view tail = collected.tail();
  Check(head.size() + tail.size() <= budget.bytes);
  Check(LineBreaks(head) + LineBreaks(tail) <= budget.lineBreaks);
  Check(soFar.starts_with(head));
  Check(soFar.ends_with(tail));
  Check(head.size() + tail.size() + collected.dropped() == soFar.size());
  // The recent bytes are the last ones kept; when they say they start a row, they are all that is
  // kept, or all of a tail that follows dropped output.
  const std::string kept = std::string(head) + std::string(tail);
  for (const std::size_t asked : {std::size_t{0}, std::size_t{7}, tail.size(), kept.size()}) {
    bool whole = false;
    const std::string_view recent = collected.Recent(asked, whole);
    Check(recent.size() <= asked);
    Check(std::string_view(kept).ends_with(recent));
    if (whole) {
      Check(recent == kept || (collected.dropped() > 0 && recent == tail));
    } else {
      Check(recent.size() == asked && asked < kept.size());
    }
  }
}

Collected Collect(const std::vector<fuzz::Piece>& pieces, Widths widths, OutputBudget budget) {
  Collected result;
  CollectedOutput collected(result.page, widths, budget);
  // The same output through a filter of its own, for the text so far.
  OutputFilter filter(widths);
  WholeText soFar;
  for (const fuzz::Piece& piece : pieces) {
    collected.Append(piece.bytes);
    filter.Feed(piece.bytes, soFar);
    CheckWhileCollecting(collected, soFar.text(), budget);
  }
  collected.Finish();
  result.head = collected.head();
  result.tail = collected.tail();
  result.dropped = collected.dropped();
  return result;
}

// The page after Finish, against the whole filtered output.
void CheckPage(const Collected& collected, std::string_view full, OutputBudget budget) {
  const std::string_view head = collected.head;
  const std::string_view tail = collected.tail;
  Check(head.size() + tail.size() <= budget.bytes);
  Check(LineBreaks(head) + LineBreaks(tail) <= budget.lineBreaks);
  Check(head.size() + tail.size() + collected.dropped == full.size());
  Check(full.starts_with(head));
  Check(full.ends_with(tail));
  if (collected.dropped == 0) {
    // Within the budget, the output is kept whole.
    Check(collected.page == full);
    return;
  }
  // Kept whole when it fits, so something was dropped only when it does not.
  Check(full.size() > budget.bytes || LineBreaks(full) > budget.lineBreaks);

  // The head is all of the first quarter of the budget that the output fills: the character after
  // it would pass the bytes, or its line breaks are all there.
  const OutputBudget headBudget{budget.bytes / 4, budget.lineBreaks / 4};
  std::size_t nextLength = 0;
  DecodeUtf8At(full, head.size(), nextLength);
  Check(head.size() <= headBudget.bytes && LineBreaks(head) <= headBudget.lineBreaks);
  Check(head.size() + nextLength > headBudget.bytes || LineBreaks(head) == headBudget.lineBreaks);

  const std::size_t tailStart = full.size() - tail.size();
  const OutputBudget tailBudget{budget.bytes - head.size(), budget.lineBreaks - LineBreaks(head)};
  if (tail.empty() || IsLineBreak(full[tailStart - 1])) {
    // The tail starts a row, and is the last rows that fit in what the head left of the budget:
    // the row before it would not have fitted as well (nor, then, any before that one).
    const std::string_view between = full.substr(head.size(), tailStart - 1 - head.size());
    const std::size_t lastBreak = between.find_last_of("\r\n");
    const std::size_t rowBefore =
        head.size() + (lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
    const std::string_view longer = full.substr(rowBefore);
    Check(longer.size() > tailBudget.bytes || LineBreaks(longer) > tailBudget.lineBreaks);
    // The end of the output is kept wherever the tail can hold a character and a row's end.
    if (tail.empty()) Check(tailBudget.bytes < 4 || tailBudget.lineBreaks == 0);
  } else {
    // The end of the last row, which is longer than the tail's budget alone: as much of it as
    // fits, from a whole character on.
    const std::size_t lastBreak = full.find_last_of("\r\n", full.size() - 2);
    const std::size_t lastRow =
        std::max(head.size(), lastBreak == std::string_view::npos ? std::size_t{0} : lastBreak + 1);
    Check(tailStart > lastRow);
    Check(full.size() - lastRow > tailBudget.bytes);
    Check(tail.size() + 4 > tailBudget.bytes);
    Check(!IsUtf8ContinuationByte(tail.front()));
  }

  // Between them, the notice on a row of its own.
  const bool breakBefore = !head.empty() && !IsLineBreak(head.back());
  const std::string notice = (breakBefore ? "\n" : "") + DroppedOutputNotice(collected.dropped);
  Check(collected.page.starts_with(std::string(head) + notice));
  Check(collected.page.ends_with(tail));
  Check(collected.page.size() >= head.size() + notice.size() + tail.size());
  const std::size_t rest = collected.page.size() - head.size() - notice.size() - tail.size();
  // A line feed ends the notice's row, also at the very end of the page.
  Check(rest == 1 && collected.page[head.size() + notice.size()] == '\n');
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto byte = [&input] { return fuzz::TakeByte(input); };
  const Widths widths{(byte() & 1) != 0};
  const OutputBudget budget{byte() % (kMaxBudgetBytes + 1), byte() % (kMaxBudgetLineBreaks + 1)};
  const fuzz::CutPattern pattern = fuzz::CutPattern::Take(input);
  const std::string_view output = input;

  OutputFilter filter(widths);
  WholeText full;
  filter.Feed(output, full);
  filter.Finish(full);
  const Collected whole = Collect({{output, 0}}, widths, budget);
  CheckPage(whole, full.text(), budget);
  Check(Collect(pattern.Cut(output), widths, budget) == whole);
  Check(Collect(fuzz::CutPattern::EveryByte(output), widths, budget) == whole);
  return 0;
}
