#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vhtool {

// The rows of a page that hold a searched text, in order, and the steps from one to the next.
// A row counts once however many occurrences it holds.
class MatchList {
 public:
  struct Step {
    std::size_t index = 0;  // of the match gone to
    bool wrapped = false;   // past the last match to the first, or the other way round
    bool operator==(const Step&) const = default;
  };

  void Clear() { rows_.clear(); }
  // Rows come in ascending order.
  void Add(int row) { rows_.push_back(row); }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  int Row(std::size_t index) const { return rows_[index]; }

  // The first match at or below `row`; the first of all, wrapped, when there is none.
  std::optional<Step> AtOrAfter(int row) const;
  // The first match below `row`, or the first of all, wrapped.
  std::optional<Step> After(int row) const;
  // The last match above `row`, or the last of all, wrapped.
  std::optional<Step> Before(int row) const;

 private:
  std::vector<int> rows_;
};

// What the bar says after a step: "match 3 of 12", and where a step wrapped, to which end.
std::string MatchStepText(const MatchList::Step& step, std::size_t matches, bool forward);

}  // namespace vhtool
