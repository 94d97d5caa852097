/*
 * Turns findings into single output lines and puts them in file order.
 */
#include "check/finding.h"

#include <algorithm>

namespace vhtool::check {

std::string FormatFinding(std::string_view file, const Finding& finding) {
  return std::string(file) + ":" + std::to_string(finding.at.line) + ":" +
         std::to_string(finding.at.column) + ": " +
         (finding.severity == Severity::kError ? "error" : "warning") + ": " + finding.text;
}

void SortByPosition(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    // Columns are compared within one line only, so 2:9 comes before 3:1.
    return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
  });
}

}  // namespace vhtool::check
