#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/option.h"
#include "widgets/folded_texts.h"

namespace vhtool {

// Every entry that can be reached from a menu by hand: the menu's own entries and those of every
// sub-menu below that Enter opens, in the order a reader meets them going down the tree (an entry,
// then what its sub-menu holds). What a sub-menu that Enter does not open holds (a disabled one,
// an exit entry's, a toggle's) is left out; the entry itself is not. Entries are numbered in that
// order.
class MenuTreeEntries {
 public:
  // Walks the tree once; the lists stay shared with the menu, so the entries are the menu's own.
  explicit MenuTreeEntries(const SharedList<Option>& options);

  std::size_t Count() const { return entries_.size(); }
  const Option& At(std::size_t entry) const { return *entries_[entry].option; }
  // The number of entry `index` of the menu itself.
  std::size_t OfTopEntry(int index) const;
  // Where each menu on the way down to `entry` has its cursor, from the menu itself to the one
  // that holds the entry, whose step is the entry's own index.
  std::vector<int> Steps(std::size_t entry) const;
  // The titles from the menu down to the entry, with " > " between them: the entry's title alone
  // when the menu itself holds it.
  std::string Path(std::size_t entry) const;
  // The entries' titles, folded for a filter.
  FoldedTexts FoldedTitles() const;

 private:
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
  struct Entry {
    const Option* option;
    std::size_t parent;  // the entry whose sub-menu holds it, kNoParent in the menu itself
    int index;           // among the entries of the menu that holds it
  };

  // Keeps every list of the tree alive while the entries point into them.
  SharedList<Option> root_;
  std::vector<Entry> entries_;
  std::vector<std::size_t> topEntries_;
};

}  // namespace vhtool
