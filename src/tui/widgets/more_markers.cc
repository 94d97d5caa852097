#include "widgets/more_markers.h"

namespace vhtool {

MoreMarkers MoreMarkersFor(const Screen& screen) {
  return screen.DrawsInOneColumn(U'\u2191') && screen.DrawsInOneColumn(U'\u2193') ? kArrowMarkers
                                                                                  : kAsciiMarkers;
}

}  // namespace vhtool
