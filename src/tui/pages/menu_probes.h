#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/option.h"
#include "terminal/width.h"

namespace vhtool {

class ProbePool;

// What the entries of the menu page shown learn from their probes. Each time the page is shown
// their commands run afresh; while it stays up they run no more, and once it is left those still
// running are stopped and the entries forget what they told, so that the page shows them pending
// when it comes back.
class MenuProbes {
 public:
  MenuProbes();
  ~MenuProbes();
  MenuProbes(const MenuProbes&) = delete;
  MenuProbes& operator=(const MenuProbes&) = delete;

  // Starts the probes of `options`, the entries of the page just shown, after stopping those of
  // the page before.
  void Start(const SharedList<Option>& options);
  // The page is left.
  void Stop();
  // Whether an outcome is still to come.
  bool Busy();
  // Puts the outcomes that have arrived on their entries, the probe's line made page text with
  // `widths`; true when an entry changed.
  bool TakeArrived(Widths widths);

 private:
  // Where an outcome goes: the entry, and which of its probes it was.
  enum class Kind : unsigned char { kStatus, kEnable, kState };
  struct Target {
    std::size_t entry;
    Kind kind;
  };

  SharedList<Option> options_;
  std::vector<Target> targets_;
  std::unique_ptr<ProbePool> pool_;
};

}  // namespace vhtool
