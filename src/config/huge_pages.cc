#include "config/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace vhtool {

void AdviseHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  if (bytes < 4 * kHugePage) return;
  const auto from = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (from + bytes) & ~(kHugePage - 1);
  if (end <= start) return;
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace vhtool
