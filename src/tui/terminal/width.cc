#include "terminal/width.h"

#include <utf8proc.h>

namespace vhtool {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

}  // namespace

int Widths::Of(char32_t c) const {
  // Nearly all text on the tool's pages is printable ASCII.
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c > kLastCodePoint) return 0;

  // One property lookup gives both the category and the width.
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  switch (property->category) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:  // includes U+00AD, which utf8proc counts as 1
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:  // utf8proc counts unassigned code points as 1
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return 0;
    case UTF8PROC_CATEGORY_CO:
      return eastAsian ? 2 : 1;
    default:
      break;
  }
  // utf8proc gives 0 to spacing marks as well; only its 2 is taken over, which covers East Asian
  // Wide and Fullwidth characters and the emoji it shows wide.
  if (property->charwidth == 2) return 2;
  if (eastAsian && IsEastAsianAmbiguous(c)) return 2;
  return 1;
}

}  // namespace vhtool
