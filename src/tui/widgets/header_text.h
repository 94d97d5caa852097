#pragma once

#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// The part of a page's description that is left once a picture above it gives way: what follows
// its last empty line, or all of it when it has none.
std::string_view TextBelowLastBlankLine(std::string_view description);

// `text` cut to the one row it gets when written from column `x` with rows wrapping before
// `wrapColumn`, ending in `ellipsis` when anything was left out; as it is when it fits.
std::string CutToOneRow(std::string_view text, int x, int wrapColumn, Widths widths,
                        std::string_view ellipsis);

}  // namespace vhtool
