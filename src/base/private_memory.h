#pragma once

namespace vhtool {

// From now on the tool's memory is its own: the kernel writes no core image of it, and no other
// process of the user may trace the tool or read its memory (/proc/PID/mem, environ). Called once a
// secret answer may be held, and kept for the rest of this instance: answers stay in the menu until
// their entry is opened again. A fresh instance of the tool after an interactive command holds no
// secret, and starts dumpable again, as every exec does.
void KeepMemoryPrivate();

}  // namespace vhtool
