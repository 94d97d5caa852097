#include "widgets/match_list.h"

#include <algorithm>

namespace vhtool {

std::optional<MatchList::Step> MatchList::AtOrAfter(int row) const {
  if (rows_.empty()) return std::nullopt;
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), row);
  if (found == rows_.end()) return Step{0, true};
  return Step{static_cast<std::size_t>(found - rows_.begin()), false};
}

std::optional<MatchList::Step> MatchList::After(int row) const {
  if (rows_.empty()) return std::nullopt;
  const auto found = std::upper_bound(rows_.begin(), rows_.end(), row);
  if (found == rows_.end()) return Step{0, true};
  return Step{static_cast<std::size_t>(found - rows_.begin()), false};
}

std::optional<MatchList::Step> MatchList::Before(int row) const {
  if (rows_.empty()) return std::nullopt;
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), row);
  if (found == rows_.begin()) return Step{rows_.size() - 1, true};
  return Step{static_cast<std::size_t>(found - rows_.begin()) - 1, false};
}

std::string MatchStepText(const MatchList::Step& step, std::size_t matches, bool forward) {
  std::string text = "match " + std::to_string(step.index + 1) + " of " + std::to_string(matches);
  if (step.wrapped) text += forward ? ", wrapped to the top" : ", wrapped to the bottom";
  return text;
}

}  // namespace vhtool
