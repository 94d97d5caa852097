#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vhtool {

// A byte range of a text: [begin, end).
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextRange&) const = default;
};

// A text searched for with letter case ignored: every code point is compared by its simple
// lowercase mapping, one for one, as the choice filter compares, so an occurrence always covers
// whole characters of the searched text and its cells can be found from its bytes. Bytes that are
// not valid UTF-8 compare as U+FFFD, the character the screen shows for them.
class TextSearch {
 public:
  // Control characters are left out: they never reach the screen, and without them no occurrence
  // can span a line break.
  explicit TextSearch(std::u32string_view text);

  bool empty() const { return folded_.empty(); }
  // The end of the occurrence that starts at byte `pos` of `text`, or npos when none starts
  // there. It may run past any row boundary, never past a line break.
  std::size_t MatchAt(std::string_view text, std::size_t pos) const;
  // Whether an occurrence starts at a byte in [from, to).
  bool StartsWithin(std::string_view text, std::size_t from, std::size_t to) const;
  // Every occurrence that covers a byte of [from, to), overlapping ones included, clipped to it.
  std::vector<TextRange> Within(std::string_view text, std::size_t from, std::size_t to) const;

 private:
  std::u32string folded_;
};

}  // namespace vhtool
