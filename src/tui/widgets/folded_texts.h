#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/part_runner.h"

namespace vhtool {

// The simple lowercase mapping of `c` (itself when it has none): how every case-blind comparison
// of the tool folds a character.
char32_t FoldCodePoint(char32_t c);

// The text with letter case ignored: each character in its lower case, so that finding one folded
// text in another is a case-blind search.
std::string FoldCase(std::string_view text);

// Threads that search a list of texts in parts beside the caller, and what each part found, kept
// from one search to the next so that a search makes no lists afresh.
class PartedSearch {
 public:
  // `parts` parts, two at the least: one on the caller's thread, the others each on its own.
  explicit PartedSearch(std::size_t parts) : runner_(parts - 1), finds_(runner_.Parts()) {}

  std::size_t Parts() const { return runner_.Parts(); }
  // Runs work(part, finds of that part emptied) for every part at once, then gathers the finds in
  // the parts' order into `found`.
  void Run(const std::function<void(std::size_t, std::vector<std::size_t>&)>& work,
           std::vector<std::size_t>& found);

 private:
  PartRunner runner_;
  std::vector<std::vector<std::size_t>> finds_;
};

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
  // Both, the texts searched in parts at once by `search`: what the one thread finds.
  void Find(std::string_view foldedNeedle, std::vector<std::size_t>& found,
            PartedSearch& search) const;
  void FindAmong(std::string_view foldedNeedle, const std::vector<std::size_t>& among,
                 std::vector<std::size_t>& found, PartedSearch& search) const;

 private:
  // The finds among the texts from `firstText` up to `endText`, appended to `found`.
  void findIn(std::string_view foldedNeedle, std::size_t firstText, std::size_t endText,
              std::vector<std::size_t>& found) const;
  // The same among the texts whose indexes lie from `from` up to `to`.
  void findAmongIn(std::string_view foldedNeedle, const std::size_t* from, const std::size_t* to,
                   std::vector<std::size_t>& found) const;

  // Line feeds after the texts, so that a search may read a little past their end.
  static constexpr std::size_t kPadding = 16;

  std::string folded_;
  std::size_t textBytes_ = 0;        // the texts in folded_, without the padding
  std::vector<std::size_t> starts_;  // where each text starts in folded_
};

}  // namespace vhtool
