#include "widgets/text_search.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/utf8.h"
#include "widgets/folded_texts.h"

namespace vhtool {
namespace {

// The longest bytes one code point of the searched text takes, so that an occurrence reaching a
// byte can only start this many bytes per searched character before it.
constexpr std::size_t kMaxBytesPerCodePoint = 4;

}  // namespace

TextSearch::TextSearch(std::u32string_view text) {
  folded_.reserve(text.size());
  for (char32_t c : text) {
    if (!IsC0OrC1Control(c)) folded_ += FoldCodePoint(c);
  }
}

std::size_t TextSearch::MatchAt(std::string_view text, std::size_t pos) const {
  if (folded_.empty()) return std::string_view::npos;
  for (char32_t wanted : folded_) {
    if (pos >= text.size()) return std::string_view::npos;
    const auto byte = static_cast<unsigned char>(text[pos]);
    char32_t found;
    std::size_t length = 1;
    if (byte < 0x80) {
      // Output is mostly ASCII: no decoding and no table for it.
      found = static_cast<unsigned char>(LowerAscii(static_cast<char>(byte)));
    } else {
      found = FoldCodePoint(DecodeUtf8At(text, pos, length));
    }
    if (found != wanted) return std::string_view::npos;
    pos += length;
  }
  return pos;
}

bool TextSearch::StartsWithin(std::string_view text, std::size_t from, std::size_t to) const {
  if (folded_.empty()) return false;
  to = std::min(to, text.size());
  const char32_t first = folded_.front();
  for (std::size_t pos = from; pos < to; ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // A quick look at the first character before the full comparison; an ASCII byte can only
    // start an occurrence of a text that starts with itself.
    if (byte < 0x80) {
      if (static_cast<unsigned char>(LowerAscii(static_cast<char>(byte))) != first) continue;
    } else if (IsUtf8ContinuationByte(static_cast<char>(byte))) {
      continue;
    }
    if (MatchAt(text, pos) != std::string_view::npos) return true;
  }
  return false;
}

std::vector<TextRange> TextSearch::Within(std::string_view text, std::size_t from,
                                          std::size_t to) const {
  std::vector<TextRange> ranges;
  if (folded_.empty()) return ranges;
  to = std::min(to, text.size());
  // An occurrence that covers `from` starts at most this far before it.
  const std::size_t reach = folded_.size() * kMaxBytesPerCodePoint;
  std::size_t pos = from > reach ? from - reach : 0;
  for (; pos < to; ++pos) {
    if (IsUtf8ContinuationByte(text[pos])) continue;
    const std::size_t end = MatchAt(text, pos);
    if (end == std::string_view::npos || end <= from) continue;
    ranges.push_back({std::max(pos, from), std::min(end, to)});
  }
  return ranges;
}

}  // namespace vhtool
