#pragma once

#include <string>
#include <string_view>

namespace vhtool {

// The most bytes an address in the abstract namespace of local sockets may hold after its leading
// NUL byte (the size of sockaddr_un's sun_path, less that byte).
inline constexpr std::size_t kMaxAbstractNameBytes = 107;

// The address, without its leading NUL byte, that stands for the exclusive name `name` of the stack
// `stack`: a fixed prefix, the stack's byte length, the stack and the name, so that no two pairs
// spell the same address. One longer than kMaxAbstractNameBytes keeps as much of its beginning as
// fits and ends in '#' and the 16 hexadecimal digits of the 64-bit FNV-1a digest of the whole
// address: stable across runs and builds, so that every instance of the tool makes the same one.
std::string ExclusiveAddress(std::string_view stack, std::string_view name);

}  // namespace vhtool
