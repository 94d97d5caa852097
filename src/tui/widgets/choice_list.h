#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/folded_texts.h"

namespace vhtool {

// The answers a prompt offers, narrowed by a filter text, with the one highlighted and, where
// several may be taken, the ones marked. Positions are indexes among the matches; choices are
// indexes in the list the menu gives.
class ChoiceList {
 public:
  // Takes `choices` over with an empty filter, the highlight on `highlighted` when it is one of
  // them (otherwise on the first) and nothing marked.
  void Reset(std::vector<std::string> choices, std::string_view highlighted);
  // The same with `folded`, the choices already folded in their order, as a command's lines are
  // while they arrive.
  void Reset(std::vector<std::string> choices, FoldedTexts folded, std::string_view highlighted);
  // Keeps the choices that hold `filter`, letter case ignored, in their order. The highlight stays
  // on its choice while that still matches, and otherwise goes to the first match.
  void Filter(std::string_view filter);

  int Matches() const { return static_cast<int>(matches_.size()); }
  const std::string& MatchText(int position) const { return choices_[Choice(position)]; }
  std::size_t Choice(int position) const { return matches_[static_cast<std::size_t>(position)]; }
  int Cursor() const { return cursor_; }
  // Moves the highlight to `position`, kept among the matches.
  void MoveTo(int position);
  // Moves the highlight to the first match that reads `text`; where none does, it stays.
  void Highlight(std::string_view text);

  void ToggleMark(int position);
  bool Marked(int position) const { return marked_[Choice(position)]; }
  // The marked choices' texts, in the list's order.
  std::vector<std::string> MarkedTexts() const;

  // The first match the page showed, from which its list scrolls, and the screen row the list
  // starts at.
  int top = 0;
  int shownRow = 0;

 private:
  std::vector<std::string> choices_;
  // Every choice folded: a filter key is one search through them all.
  FoldedTexts folded_;
  std::vector<bool> marked_;
  std::string filter_;  // folded
  std::vector<std::size_t> matches_;
  int cursor_ = 0;
};

}  // namespace vhtool
