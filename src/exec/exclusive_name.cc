#include "exec/exclusive_name.h"

#include <cstdint>
#include <cstdio>

namespace vhtool {
namespace {

constexpr std::string_view kAddressPrefix = "vhtool/exclusive/";

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 0x100000001b3ULL;
  }
  return digest;
}

}  // namespace

std::string ExclusiveAddress(std::string_view stack, std::string_view name) {
  std::string address(kAddressPrefix);
  address += std::to_string(stack.size());
  address += ':';
  address += stack;
  address += ':';
  address += name;
  if (address.size() <= kMaxAbstractNameBytes) return address;
  char digest[18];
  std::snprintf(digest, sizeof digest, "#%016llx",
                static_cast<unsigned long long>(Fnv1a64(address)));
  address.resize(kMaxAbstractNameBytes - (sizeof digest - 1));
  address += digest;
  return address;
}

}  // namespace vhtool
