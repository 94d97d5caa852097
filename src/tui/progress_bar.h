#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "tui/printing.h"

namespace vhtool {

// The "Please wait" text with a turning bar under its middle, drawn from a thread of its own while
// a captured command runs.
class ProgressBar {
 public:
  // The run's spinner: a frame every 500 ms under "Please wait".
  explicit ProgressBar(Printing& p, int interval = 500, std::string text = "Please wait");
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Draws until stopped; returns at once, drawing nothing, when already stopped.
  void Start();
  // After it returns nothing more is drawn, whenever it comes: before Start, between two frames
  // or while one is being drawn.
  void Stop();

  const int Interval;  // milliseconds between two frames
  const std::string Text;

 private:
  Printing& p_;
  std::mutex mutex_;
  std::condition_variable stopSignal_;
  bool stopped_ = false;
  // When the next frame is due; none until Start runs.
  std::optional<std::chrono::steady_clock::time_point> ticker_;
};

}  // namespace vhtool
