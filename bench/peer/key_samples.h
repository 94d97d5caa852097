#pragma once

#include <vector>

#include "timed_session.h"

namespace vhtool::bench {

// The timings of a series of keys, one entry per key.
struct KeySamples {
  std::vector<double> first_byte_ms;
  std::vector<double> last_byte_ms;
  std::vector<double> bytes;
  std::vector<double> cpu_ms;

  void Add(const KeyTiming& timing) {
    first_byte_ms.push_back(Milliseconds(timing.first_byte));
    last_byte_ms.push_back(Milliseconds(timing.last_byte));
    bytes.push_back(static_cast<double>(timing.bytes));
    cpu_ms.push_back(Milliseconds(timing.cpu));
  }
  bool empty() const { return last_byte_ms.empty(); }
};

}  // namespace vhtool::bench
