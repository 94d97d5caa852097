#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vhtool {

// The simple lowercase mapping of `c` (itself when it has none): how every case-blind comparison
// of the tool folds a character.
char32_t FoldCodePoint(char32_t c);

// The text with letter case ignored: each character in its lower case, so that finding one folded
// text in another is a case-blind search.
std::string FoldCase(std::string_view text);

// A list of texts kept folded for case-blind substring search: the prompt's choices, a menu's
// titles. They are held in one text, each followed by a line feed, so that a search is one pass
// through it rather than one a text. A line feed inside a text counts as a blank.
class FoldedTexts {
 public:
  void Clear();
  // Makes room for the places of `count` texts, which are then added without regrowing.
  void Reserve(std::size_t count);
  void Add(std::string_view text);
  std::size_t Count() const { return starts_.size(); }

  // `needle` folded as the texts are, ready for Find.
  static std::string FoldNeedle(std::string_view needle);
  // The indexes of the texts that hold `foldedNeedle`, in order, into `found` (emptied first);
  // every index for an empty needle.
  void Find(std::string_view foldedNeedle, std::vector<std::size_t>& found) const;
  // The same, looking only at the texts in `among` (indexes in order): when a needle grows, only
  // the texts that held it before can hold it now, and they may be far fewer than all.
  void FindAmong(std::string_view foldedNeedle, const std::vector<std::size_t>& among,
                 std::vector<std::size_t>& found) const;

 private:
  // Line feeds after the texts, so that a search may read a little past their end.
  static constexpr std::size_t kPadding = 16;

  std::string folded_;
  std::size_t textBytes_ = 0;        // the texts in folded_, without the padding
  std::vector<std::size_t> starts_;  // where each text starts in folded_
};

}  // namespace vhtool
