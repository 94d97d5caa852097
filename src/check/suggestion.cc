#include "check/suggestion.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace vhtool::check {
namespace {

constexpr std::size_t kMaxSuggestionEdits = 2;

}  // namespace

std::size_t EditDistanceIgnoringCase(std::string_view a, std::string_view b) {
  // Three rows of the usual table suffice: a swap looks two rows back.
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> before(width), previous(width), current(width);
  for (std::size_t j = 0; j < width; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j < width; ++j) {
      const bool same = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // For "nmae" and "name" at i = 3, j = 3 this takes before[1] + 1 = 1, where substitutions
      // alone would cost 2.
      if (i > 1 && j > 1 && LowerAscii(a[i - 1]) == LowerAscii(b[j - 2]) &&
          LowerAscii(a[i - 2]) == LowerAscii(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Row i becomes `previous`, row i - 1 becomes `before`, and the oldest row is reused as
    // `current`.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string_view SuggestField(std::string_view key, std::span<const MenuField> fields) {
  std::vector<std::string_view> names;
  names.reserve(fields.size());
  for (const MenuField& field : fields) names.push_back(field.name);
  return SuggestName(key, names);
}

std::string_view SuggestName(std::string_view key, std::span<const std::string_view> names) {
  std::string_view best;
  std::size_t bestDistance = kMaxSuggestionEdits + 1;
  for (const std::string_view name : names) {
    const std::size_t distance = EditDistanceIgnoringCase(key, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace vhtool::check
