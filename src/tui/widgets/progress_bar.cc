#include "widgets/progress_bar.h"

#include <array>
#include <string_view>

namespace vhtool {
namespace {

constexpr std::array<std::string_view, 4> kFrames = {" | ", " / ", " - ", " \\ "};

}  // namespace

ProgressBar::ProgressBar(Printing& p, int interval, std::string text)
    : Interval(interval), Text(std::move(text)), p_(p) {}

void ProgressBar::Start() {
  // Every frame is drawn with the lock held, so Stop cannot return while one is on its way.
  std::unique_lock lock(mutex_);
  if (stopped_) return;
  const auto period = std::chrono::milliseconds(Interval);
  ticker_ = std::chrono::steady_clock::now() + period;

  running_ = true;
  size_ = p_.screen().GetSize();
  drawText();
  for (frame_ = 0;; frame_ = (frame_ + 1) % kFrames.size()) {
    drawFrame();
    p_.Show();
    if (stopSignal_.wait_until(lock, *ticker_, [this] { return stopped_; })) break;
    *ticker_ += period;
  }
  ticker_.reset();
  running_ = false;
}

void ProgressBar::drawText() {
  // Placed by its length in bytes, as the bar is by its fixed width.
  const int length = static_cast<int>(Text.size());
  const int x = size_.width / 2 - length / 2 + 1;
  const int y = size_.height / 2 - 1;
  p_.putc(p_.style().Default, x, y, Text);
  // On the text, unseen, for a screen reader; each frame's Show puts it back there.
  p_.screen().SetCursorPlace({x, y, false});
}

void ProgressBar::drawFrame() {
  p_.putc(styleTextHighlight, size_.width / 2, size_.height / 2, kFrames[frame_]);
}

void ProgressBar::Relayout(const std::function<void()>& repaintPage) {
  std::lock_guard lock(mutex_);
  repaintPage();
  if (running_) {
    size_ = p_.screen().GetSize();
    drawText();
    drawFrame();
  }
  p_.Sync();
}

void ProgressBar::Draw(const std::function<void()>& draw) {
  std::lock_guard lock(mutex_);
  draw();
  p_.Show();
}

void ProgressBar::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  ticker_.reset();
  stopSignal_.notify_all();
}

}  // namespace vhtool
