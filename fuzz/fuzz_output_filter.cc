// A command's output through the output filter: however the reads cut it, the page gets the same
// text, and that text holds nothing but what takes a place on the page and the row breaks. A sink
// that stops taking text gets the start of that same text.
//
// The first byte chooses the widths (bit 0: East-Asian), the second how many bytes the stopping
// sink takes (four per unit); then a cut pattern (see cut_pattern.h); the rest is the output.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "cut_pattern.h"
#include "terminal/width.h"
#include "widgets/cell_layout.h"
#include "widgets/output_filter.h"

namespace vhtool {
namespace {

// A broken promise is a finding like a crash, so it has to stop the run the same way.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Takes whole characters until `limit` bytes are taken, then wants no more.
class StringSink final : public FilteredTextSink {
 public:
  explicit StringSink(std::size_t limit = std::string::npos) : limit_(limit) {}

  std::size_t Accept(std::string_view text) override {
    // Once the sink has taken less than it was offered or said that it is full, the filter stops.
    Check(!stopped_);
    std::size_t keep = std::min(text.size(), limit_ - text_.size());
    while (keep > 0 && keep < text.size() && IsUtf8ContinuationByte(text[keep])) --keep;
    refused_ = keep < text.size();
    text_.append(text.substr(0, keep));
    stopped_ = Full();
    return keep;
  }
  bool Full() const override { return refused_ || text_.size() >= limit_; }
  const std::string& text() const { return text_; }

 private:
  std::size_t limit_;
  std::string text_;
  bool refused_ = false;
  bool stopped_ = false;
};

// The text of `pieces` fed one after the other, into a sink that takes up to `limit` bytes.
std::string Filter(const std::vector<fuzz::Piece>& pieces, Widths widths,
                   std::size_t limit = std::string::npos) {
  OutputFilter filter(widths);
  StringSink sink(limit);
  for (const fuzz::Piece& piece : pieces) {
    const std::size_t unused = filter.Feed(piece.bytes, sink);
    if (sink.Full()) {
      // What is unused is this piece's, or a character refused with the bytes it began with.
      Check(unused <= piece.bytes.size() + 3);
      return sink.text();
    }
    Check(unused == 0);
  }
  filter.Finish(sink);
  return sink.text();
}

bool IsRowBreak(char32_t c) { return c == U'\r' || c == U'\n'; }

// What reaches the page: valid UTF-8, no control character but the row breaks (tabs are blanks
// by now, sequences are gone), and no more zero-width characters in a row than one cell holds.
void CheckShown(const std::string& text, Widths widths) {
  Check(IsValidUtf8(text));
  std::size_t zeroWidthRun = 0;
  for (const char32_t c : DecodeUtf8(text)) {
    if (IsRowBreak(c)) {
      zeroWidthRun = 0;
      continue;
    }
    Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
    if (widths.Of(c) > 0) {
      zeroWidthRun = 0;
    } else {
      Check(++zeroWidthRun < CellLayout::kMaxRunesPerCell);
    }
  }
}

// The longest start of `text` within `limit` bytes that ends between characters.
std::string_view StartWithin(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text;
  while (limit > 0 && IsUtf8ContinuationByte(text[limit])) --limit;
  return text.substr(0, limit);
}

}  // namespace
}  // namespace vhtool

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vhtool;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto byte = [&input] { return fuzz::TakeByte(input); };
  const Widths widths{(byte() & 1) != 0};
  const std::size_t limit = std::size_t{byte()} * 4;
  const fuzz::CutPattern pattern = fuzz::CutPattern::Take(input);
  const std::string_view output = input;

  const std::vector<fuzz::Piece> whole = {{output, 0}};
  const std::vector<fuzz::Piece> cut = pattern.Cut(output);
  const std::string shown = Filter(whole, widths);
  CheckShown(shown, widths);
  Check(Filter(fuzz::CutPattern::EveryByte(output), widths) == shown);
  Check(Filter(cut, widths) == shown);

  // Text that is nothing but printable ASCII and row breaks is shown as it is.
  bool plain = true;
  for (const char c : output) plain = plain && ((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n');
  if (plain) Check(shown == output);

  const std::string_view start = StartWithin(shown, limit);
  Check(Filter(whole, widths, limit) == start);
  Check(Filter(cut, widths, limit) == start);
  return 0;
}
