#include "widgets/choice_list.h"

#include <algorithm>

namespace vhtool {

void ChoiceList::Reset(std::vector<std::string> choices, std::string_view highlighted) {
  FoldedTexts folded;
  folded.Reserve(choices.size());
  for (const std::string& choice : choices) folded.Add(choice);
  Reset(std::move(choices), std::move(folded), highlighted);
}

void ChoiceList::Reset(std::vector<std::string> choices, FoldedTexts folded,
                       std::string_view highlighted) {
  choices_ = std::move(choices);
  folded_ = std::move(folded);
  marked_.assign(choices_.size(), false);
  filter_.clear();
  matches_.resize(choices_.size());
  for (std::size_t i = 0; i < matches_.size(); ++i) matches_[i] = i;
  const auto found = std::find(choices_.begin(), choices_.end(), highlighted);
  cursor_ = found == choices_.end() ? 0 : static_cast<int>(found - choices_.begin());
  top = 0;
}

void ChoiceList::Filter(std::string_view filter) {
  std::string folded = FoldedTexts::FoldNeedle(filter);
  if (folded == filter_) return;
  const std::size_t highlighted = matches_.empty() ? choices_.size() : Choice(cursor_);
  folded_.Find(folded, matches_);
  filter_ = std::move(folded);
  const auto kept = std::lower_bound(matches_.begin(), matches_.end(), highlighted);
  cursor_ = kept != matches_.end() && *kept == highlighted
                ? static_cast<int>(kept - matches_.begin())
                : 0;
  top = 0;
}

void ChoiceList::MoveTo(int position) {
  cursor_ = std::clamp(position, 0, std::max(0, Matches() - 1));
}

void ChoiceList::Highlight(std::string_view text) {
  for (int position = 0; position < Matches(); ++position) {
    if (MatchText(position) == text) {
      cursor_ = position;
      return;
    }
  }
}

void ChoiceList::ToggleMark(int position) {
  const std::size_t choice = Choice(position);
  marked_[choice] = !marked_[choice];
}

std::vector<std::string> ChoiceList::MarkedTexts() const {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (marked_[i]) texts.push_back(choices_[i]);
  }
  return texts;
}

}  // namespace vhtool
