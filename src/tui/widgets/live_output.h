#pragma once

#include <cstddef>
#include <string_view>

#include "widgets/printing.h"

namespace vhtool {

// How many bytes of the end of a command's output DrawOutputEnd needs at most to fill `rows` rows
// of a screen `width` columns wide.
std::size_t OutputEndBytes(int rows, int width);

// Shows the end of a running command's output in the rows from `top` to before `end`, laid out
// as its result page will lay it out: `recent` is the end of the output collected so far, in the
// page's form, and `whole` tells whether it is all of it. When it is not, the first row shown
// starts after a line break within it, so that wrapping starts where the page's does (a line
// longer than `recent` wraps from where `recent` starts). Rows the output does not reach are
// blanked.
void DrawOutputEnd(Printing& p, std::string_view recent, bool whole, int top, int end);

}  // namespace vhtool
