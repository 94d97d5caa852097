#pragma once

#include <string>
#include <string_view>

namespace vhtool::check {

// `text` made safe to print on a terminal and whole to pass through C strings: every control
// character (C0 and DEL, C1, the line and paragraph separators, the bidirectional controls) is
// written as the JSON escape a menu author would type for it (\n, \t, \r, \u001b, \u0085), and
// every byte that is not valid UTF-8 as \xNN. Everything else, backslashes included, stays as
// it is. Whatever the checker prints that may hold text from a file or a command line goes
// through here.
std::string ShownText(std::string_view text);

}  // namespace vhtool::check
