#include "pages/private_memory.h"

#include <string.h>
#include <sys/prctl.h>

namespace vhtool {

void KeepMemoryPrivate() {
  // Cannot fail with these arguments.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

OverwrittenOnExit::~OverwrittenOnExit() {
  if (secret_) ::explicit_bzero(text_.data(), text_.size());
}

}  // namespace vhtool
