#pragma once

#include <cstddef>

namespace vhtool {

// Asks the kernel to back the whole pages of a large block that is about to be written with huge
// pages: a block of tens of megabytes filled once would otherwise take a page fault for every
// 4 KiB. Only advice: nothing changes when the kernel does not follow it. Blocks smaller than a
// few huge pages are left alone.
void AdviseHugePages(void* block, std::size_t bytes);

}  // namespace vhtool
