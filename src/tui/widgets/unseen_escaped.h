#pragma once

#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// `text` for a list row that must show every character it holds: a line feed, tab or carriage
// return as \n, \t, \r, any other character that leaves nothing to see on a screen of `widths`
// (a control, a zero-width or other format character) as \u followed by its code point in hex,
// and bytes that are not UTF-8 as \xNN. Two texts that differ so then read differently: where
// anything is escaped, a backslash of the text itself is written as \\.
std::string UnseenEscaped(std::string_view text, const Widths& widths);

}  // namespace vhtool
