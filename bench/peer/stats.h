#pragma once

#include <cstddef>
#include <vector>

namespace vhtool::bench {

// The spread of a set of measurements. Medians rather than means, because a busy machine adds
// occasional long outliers that would drag a mean about.
struct Summary {
  std::size_t count = 0;
  double median = 0;
  // The nearest-rank 90th percentile.
  double p90 = 0;
  double min = 0;
  double max = 0;
};

// All fields stay zero for an empty sample.
Summary Summarize(std::vector<double> samples);

// The median alone; zero for an empty sample.
double Median(const std::vector<double>& samples);

}  // namespace vhtool::bench
