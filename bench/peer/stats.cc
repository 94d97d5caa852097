#include "stats.h"

#include <algorithm>
#include <cmath>

namespace vhtool::bench {

Summary Summarize(std::vector<double> samples) {
  Summary summary;
  if (samples.empty()) return summary;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  summary.count = n;
  summary.min = samples.front();
  summary.max = samples.back();
  summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  const auto rank = static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(n)));
  summary.p90 = samples[std::max<std::size_t>(rank, 1) - 1];
  return summary;
}

double Median(const std::vector<double>& samples) { return Summarize(samples).median; }

}  // namespace vhtool::bench
