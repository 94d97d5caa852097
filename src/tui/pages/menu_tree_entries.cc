#include "pages/menu_tree_entries.h"

#include <algorithm>

namespace vhtool {
namespace {

constexpr std::string_view kPathSeparator = " > ";

}  // namespace

MenuTreeEntries::MenuTreeEntries(const SharedList<Option>& options) : root_(options) {
  topEntries_.reserve(options.size());
  // Walked without recursion: the tree is as deep as the menu definition makes it, which no one
  // bounds.
  struct Level {
    const SharedList<Option>* options;
    std::size_t next;
    std::size_t parent;
  };
  std::vector<Level> levels{{&root_, 0, kNoParent}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.options->size()) {
      levels.pop_back();
      continue;
    }
    const std::size_t index = level.next++;
    const Option& option = (*level.options)[index];
    const std::size_t number = entries_.size();
    entries_.push_back({&option, level.parent, static_cast<int>(index)});
    if (level.parent == kNoParent) topEntries_.push_back(number);
    // `level` is not used past this point: the push may move it.
    if (OpensSubMenu(option)) levels.push_back({&option.SubOptions, 0, number});
  }
}

std::size_t MenuTreeEntries::OfTopEntry(int index) const {
  if (topEntries_.empty()) return 0;
  const auto clamped =
      static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(topEntries_.size()) - 1));
  return topEntries_[clamped];
}

std::vector<int> MenuTreeEntries::Steps(std::size_t entry) const {
  std::vector<int> steps;
  for (std::size_t at = entry; at != kNoParent; at = entries_[at].parent) {
    steps.push_back(entries_[at].index);
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

std::string MenuTreeEntries::Path(std::size_t entry) const {
  std::vector<const std::string*> titles;
  std::size_t length = 0;
  for (std::size_t at = entry; at != kNoParent; at = entries_[at].parent) {
    titles.push_back(&entries_[at].option->Title);
    length += titles.back()->size() + kPathSeparator.size();
  }
  std::string path;
  path.reserve(length);
  for (auto title = titles.rbegin(); title != titles.rend(); ++title) {
    if (title != titles.rbegin()) path += kPathSeparator;
    path += **title;
  }
  return path;
}

FoldedTexts MenuTreeEntries::FoldedTitles() const {
  FoldedTexts titles;
  titles.Reserve(entries_.size());
  for (const Entry& entry : entries_) titles.Add(entry.option->Title);
  return titles;
}

}  // namespace vhtool
