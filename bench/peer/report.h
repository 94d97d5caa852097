#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stats.h"

namespace vhtool::bench {

// A number with as many decimals as its size deserves: 0.123, 1.23, 12.3, 123.
std::string FormatNumber(double value);
// A table cell for the median of `samples`, or "n/a" when there are none.
std::string MedianCell(const std::vector<double>& samples);

// A Markdown table with padded columns, so that it reads well on a terminal and can be pasted
// into a document as it is. The first row is the header; every row needs the same column count.
std::string FormatTable(const std::vector<std::vector<std::string>>& rows);

// "median (min–max)", each value multiplied by scale; "n/a" for an empty summary.
std::string Range(const Summary& s, double scale = 1);
// ours/theirs as "1.23×"; "n/a" when theirs is not positive.
std::string Ratio(double ours, double theirs);
// "met: ..." when ours is at most the bound, else "NOT met: ..." with the excess in percent.
std::string Verdict(double ours, double bound, std::string_view unit);

}  // namespace vhtool::bench
