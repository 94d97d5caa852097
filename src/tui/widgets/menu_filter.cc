#include "widgets/menu_filter.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace vhtool {
namespace {

// Below one match in this many entries, the matches are looked through rather than every title.
constexpr std::size_t kNarrowingShare = 8;

// The titles one thread searches at the least: a list of up to twice as many is searched by the
// caller alone, a longer one in parts of about this many at once, as far as the processors go.
constexpr std::size_t kTitlesPerPart = 100000;
constexpr std::size_t kMostParts = 8;
// The same for the matches looked through again as a filter grows, which cost more each.
constexpr std::size_t kMatchesPerPart = 20000;

std::unique_ptr<PartedSearch> PartedSearchFor(std::size_t titles) {
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = std::min({titles / kTitlesPerPart, processors, kMostParts});
  if (parts < 2) return nullptr;
  return std::make_unique<PartedSearch>(parts);
}

}  // namespace

void MenuFilter::Open(const SharedList<Option>& options, int cursor) {
  FoldedTexts titles;
  titles.Reserve(options.size());
  for (const Option& option : options) titles.Add(option.Title);
  Open(std::move(titles), cursor);
}

void MenuFilter::Open(FoldedTexts titles, int cursor) {
  titles_ = std::move(titles);
  parted_ = PartedSearchFor(titles_.Count());
  open_ = true;
  filter_.clear();
  titles_.Find(filter_, matches_);
  cursorBefore_ = cursor;
  highlighted_ = static_cast<std::size_t>(std::clamp(cursor, 0, std::max(0, Entries() - 1)));
  position_ = matches_.empty() ? 0 : static_cast<int>(highlighted_);
  top = 0;
  line.Clear();
}

void MenuFilter::Close() {
  open_ = false;
  // A long menu's folded titles take megabytes: they go with the filter.
  titles_ = FoldedTexts();
  parted_.reset();
  matches_ = std::vector<std::size_t>();
  filter_.clear();
  line.Clear();
}

void MenuFilter::Filter(std::string_view filter) {
  std::string folded = FoldedTexts::FoldNeedle(filter);
  if (folded == filter_) return;
  // A filter that grew keeps a part of what it kept; when that is a small part of the menu, only
  // it is looked through again.
  if (!filter_.empty() && folded.find(filter_) != std::string::npos &&
      matches_.size() < titles_.Count() / kNarrowingShare) {
    std::vector<std::size_t> kept;
    if (parted_ && matches_.size() >= 2 * kMatchesPerPart) {
      titles_.FindAmong(folded, matches_, kept, *parted_);
    } else {
      titles_.FindAmong(folded, matches_, kept);
    }
    matches_.swap(kept);
  } else if (parted_) {
    titles_.Find(folded, matches_, *parted_);
  } else {
    titles_.Find(folded, matches_);
  }
  filter_ = std::move(folded);
  const auto kept = std::lower_bound(matches_.begin(), matches_.end(), highlighted_);
  position_ = kept != matches_.end() && *kept == highlighted_
                  ? static_cast<int>(kept - matches_.begin())
                  : 0;
  if (!matches_.empty()) highlighted_ = matches_[Index(position_)];
  top = 0;
}

void MenuFilter::MoveTo(int position) {
  position_ = std::clamp(position, 0, std::max(0, Matches() - 1));
  if (!matches_.empty()) highlighted_ = matches_[Index(position_)];
}

std::optional<int> MenuFilter::Highlighted() const {
  if (matches_.empty()) return std::nullopt;
  return Entry(position_);
}

}  // namespace vhtool
