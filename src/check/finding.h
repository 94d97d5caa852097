#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/json_tree.h"

namespace vhtool::check {

enum class Severity { kError, kWarning };

// One problem found in a file, at the place a menu author has to look.
struct Finding {
  TextPosition at;
  Severity severity = Severity::kError;
  std::string text;
};

// "FILE:LINE:COLUMN: error: text", without a line feed; the file's name and the text as ShownText
// shows them, so that a line is always one line, whole, and inert on a terminal.
std::string FormatFinding(std::string_view file, const Finding& finding);

// `text` in double quotes, as a finding names a key or a value.
std::string Quoted(std::string_view text);

// Puts the findings in file order; findings at the same place keep the order they were made in.
void SortByPosition(std::vector<Finding>& findings);

}  // namespace vhtool::check
