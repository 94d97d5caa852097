#include "tui/choice_list.h"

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
      // Most choices are plain ASCII: no table lookup for them.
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

void ChoiceList::Reset(std::vector<std::string> choices, std::string_view highlighted) {
  choices_ = std::move(choices);
  folded_.clear();
  foldedStarts_.clear();
  foldedStarts_.reserve(choices_.size());
  for (const std::string& choice : choices_) {
    foldedStarts_.push_back(folded_.size());
    std::string folded = FoldCase(choice);
    std::replace(folded.begin(), folded.end(), '\n', ' ');
    folded_ += folded;
    folded_ += '\n';
  }
  marked_.assign(choices_.size(), false);
  filter_.clear();
  matches_.resize(choices_.size());
  for (std::size_t i = 0; i < matches_.size(); ++i) matches_[i] = i;
  const auto found = std::find(choices_.begin(), choices_.end(), highlighted);
  cursor_ = found == choices_.end() ? 0 : static_cast<int>(found - choices_.begin());
  top = 0;
}

void ChoiceList::Filter(std::string_view filter) {
  std::string folded = FoldCase(filter);
  std::replace(folded.begin(), folded.end(), '\n', ' ');
  if (folded == filter_) return;
  const std::size_t highlighted = matches_.empty() ? choices_.size() : Choice(cursor_);
  matches_.clear();
  if (folded.empty()) {
    matches_.resize(choices_.size());
    for (std::size_t i = 0; i < matches_.size(); ++i) matches_[i] = i;
  } else {
    // Each find lands in some choice, which matches; the search goes on from the next one. The
    // filter holds no line feed, so a find never spans two choices.
    const std::string_view text(folded_);
    std::size_t choice = 0;
    for (std::size_t at = text.find(folded); at != std::string_view::npos;
         at = text.find(folded, foldedStarts_[choice])) {
      choice = static_cast<std::size_t>(
          std::upper_bound(foldedStarts_.begin() + static_cast<std::ptrdiff_t>(choice),
                           foldedStarts_.end(), at) -
          foldedStarts_.begin() - 1);
      matches_.push_back(choice);
      if (++choice == choices_.size()) break;
    }
  }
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
