#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/option.h"
#include "widgets/folded_texts.h"
#include "widgets/input_line.h"

namespace vhtool {

// The filter line of a menu page and the entries it keeps. Positions are indexes among the
// matches; entries are indexes in the menu's options. Only titles are looked at: the toggle and
// status marks around them on the page are not part of what an entry is called.
class MenuFilter {
 public:
  // Opens an empty filter over the titles of `options`, keeping every entry, with the highlight on
  // entry `cursor`.
  void Open(const SharedList<Option>& options, int cursor);
  // The same over `titles`, folded already: entries that are not the options of one menu.
  void Open(FoldedTexts titles, int cursor);
  void Close();
  bool IsOpen() const { return open_; }

  // Keeps the entries whose title holds `filter`, letter case ignored, in their order. The
  // highlight stays on its entry while that still matches, and otherwise goes to the first match.
  void Filter(std::string_view filter);

  int Matches() const { return static_cast<int>(matches_.size()); }
  int Entries() const { return static_cast<int>(titles_.Count()); }
  int Entry(int position) const { return static_cast<int>(matches_[Index(position)]); }
  // The highlighted match; 0 when there is none.
  int Position() const { return position_; }
  // Moves the highlight to `position`, kept among the matches.
  void MoveTo(int position);
  // The entry the highlight is on; none while nothing matches.
  std::optional<int> Highlighted() const;
  // The entry the cursor was on when the filter opened.
  int CursorBefore() const { return cursorBefore_; }

  // The first match the page showed, from which its list scrolls.
  int top = 0;
  // The filter line: what was typed.
  InputLine line;

 private:
  static std::size_t Index(int position) { return static_cast<std::size_t>(position); }

  bool open_ = false;
  FoldedTexts titles_;
  // Threads that search the titles in parts beside the caller, for lists long enough to pay
  // for them; none for shorter ones.
  std::unique_ptr<PartedSearch> parted_;
  std::string filter_;  // folded
  std::vector<std::size_t> matches_;
  int position_ = 0;
  int cursorBefore_ = 0;
  // The entry last highlighted: the highlight goes back to it when a filter that matched nothing
  // is widened again.
  std::size_t highlighted_ = 0;
};

}  // namespace vhtool
