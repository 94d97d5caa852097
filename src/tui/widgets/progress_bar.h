#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "widgets/printing.h"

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
  // Runs `draw`, which changes the page beside the spinner, and shows the screen; no frame can land
  // in between, so that no half-drawn change is ever shown.
  void Draw(const std::function<void()>& draw);
  // Runs `repaintPage`, which paints the page under the spinner again after a resize, then draws
  // the spinner centred on the screen's present size and redraws every cell. No frame can land in
  // between.
  void Relayout(const std::function<void()>& repaintPage);

  const int Interval;  // milliseconds between two frames
  const std::string Text;

 private:
  // Draws the text and the current frame where the screen's size places them.
  void drawText();
  void drawFrame();

  Printing& p_;
  Size size_;
  std::size_t frame_ = 0;
  bool running_ = false;
  std::mutex mutex_;
  std::condition_variable stopSignal_;
  bool stopped_ = false;
  // When the next frame is due; none until Start runs.
  std::optional<std::chrono::steady_clock::time_point> ticker_;
};

}  // namespace vhtool
