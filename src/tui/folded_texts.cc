#include "tui/folded_texts.h"

#include <utf8proc.h>

#include <algorithm>

#include "base/utf8.h"

namespace vhtool {

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      // Most texts are plain ASCII: no table lookup for them.
      folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++pos;
      continue;
    }
    std::size_t length = 0;
    const char32_t c = DecodeUtf8At(text, pos, length);
    pos += length;
    AppendUtf8(folded, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return folded;
}

void FoldedTexts::Clear() {
  folded_.clear();
  starts_.clear();
}

void FoldedTexts::Add(std::string_view text) {
  starts_.push_back(folded_.size());
  const std::size_t from = folded_.size();
  folded_ += FoldCase(text);
  std::replace(folded_.begin() + static_cast<std::ptrdiff_t>(from), folded_.end(), '\n', ' ');
  folded_ += '\n';
}

std::string FoldedTexts::FoldNeedle(std::string_view needle) {
  std::string folded = FoldCase(needle);
  std::replace(folded.begin(), folded.end(), '\n', ' ');
  return folded;
}

void FoldedTexts::Find(std::string_view foldedNeedle, std::vector<std::size_t>& found) const {
  found.clear();
  if (foldedNeedle.empty()) {
    found.resize(starts_.size());
    for (std::size_t i = 0; i < found.size(); ++i) found[i] = i;
    return;
  }
  // Each find lands in some text, which matches; the search goes on from the next one. The needle
  // holds no line feed, so a find never spans two texts.
  const std::string_view text(folded_);
  std::size_t index = 0;
  for (std::size_t at = text.find(foldedNeedle); at != std::string_view::npos;
       at = text.find(foldedNeedle, starts_[index])) {
    index = static_cast<std::size_t>(
        std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(index), starts_.end(), at) -
        starts_.begin() - 1);
    found.push_back(index);
    if (++index == starts_.size()) break;
  }
}

}  // namespace vhtool
