#include "check/finding.h"

#include <algorithm>

#include "check/shown_text.h"

namespace vhtool::check {

std::string FormatFinding(std::string_view file, const Finding& finding) {
  return ShownText(file) + ":" + std::to_string(finding.at.line) + ":" +
         std::to_string(finding.at.column) + ": " +
         (finding.severity == Severity::kError ? "error" : "warning") + ": " +
         ShownText(finding.text);
}

// Appended piece by piece: g++ 12 at -O3 takes the "\"" + std::string(text) form for an
// overlapping copy (-Wrestrict) and would stop an optimised build.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

void SortByPosition(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    // Columns are compared within one line only, so 2:9 comes before 3:1.
    return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
  });
}

}  // namespace vhtool::check
