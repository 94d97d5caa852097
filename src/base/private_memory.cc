#include "base/private_memory.h"

#include <sys/prctl.h>

namespace vhtool {

void KeepMemoryPrivate() {
  // Cannot fail with these arguments.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace vhtool
