#pragma once

#include <string>
#include <vector>

namespace vhtool::bench {

// A number with as many decimals as its size deserves: 0.123, 1.23, 12.3, 123.
std::string FormatNumber(double value);

// A Markdown table with padded columns, so that it reads well on a terminal and can be pasted
// into a document as it is. The first row is the header; every row needs the same column count.
std::string FormatTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace vhtool::bench
