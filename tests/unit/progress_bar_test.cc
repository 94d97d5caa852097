#include "widgets/progress_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/memory_screen.h"

namespace vhtool {
namespace {

using namespace std::chrono_literals;

// Records the sign of the bar every time the screen is shown.
class RecordingScreen : public MemoryScreen {
 public:
  RecordingScreen() : MemoryScreen(80, 24) {}

  void Show() override {
    MemoryScreen::Show();
    // Frames can arrive on the spinner's thread while the test thread waits or reads, so signs_ is
    // touched only under mutex_.
    std::lock_guard lock(mutex_);
    // The sign's place on 80x24: column 80/2 + 1 = 41, row 24/2 = 12.
    signs_.push_back(Cell(41, 12));
    shown_.notify_all();
  }

  // Waits until `count` frames were shown; false after the timeout.
  bool WaitForFrames(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping, so frames shown before the call count too.
    return shown_.wait_for(lock, 10s, [&] { return signs_.size() >= count; });
  }

  std::vector<std::u32string> signs() {
    std::lock_guard lock(mutex_);
    return signs_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable shown_;
  std::vector<std::u32string> signs_;
};

class ProgressBarTest : public ::testing::Test {
 protected:
  ProgressBarTest() : style(DefaultStyle()), p(screen, style, Widths{}) {
    screen.SetStyle(kScreenDefaultStyle);
    screen.Clear();
  }

  // Declaration order matters: p is constructed from screen and style, so both must stand before
  // it.
  RecordingScreen screen;
  Style style;
  Printing p;
};

TEST_F(ProgressBarTest, RelayoutPaintsThePageThenCentresTheSpinnerOnTheNewSize) {
  ProgressBar spinner(p);
  std::jthread spinning([&] { spinner.Start(); });
  ASSERT_TRUE(screen.WaitForFrames(1));
  screen.Resize(40, 10);
  bool painted = false;
  spinner.Relayout([&] {
    screen.Clear();
    painted = true;
  });
  spinner.Stop();
  spinning.join();
  EXPECT_TRUE(painted);
  // On 40x10 the 11 bytes start at 40/2 - 11/2 + 1 = 16 in row 10/2 - 1 = 4; the sign is at column
  // 40/2 + 1 = 21, one row lower.
  EXPECT_EQ(screen.Row(4).substr(16, 11), "Please wait");
  EXPECT_NE(screen.Cell(21, 5), U" ");
  EXPECT_EQ(screen.syncs(), 1);
}

TEST_F(ProgressBarTest, TurnsUnderTheMiddleOfTheText) {
  ProgressBar bar(p, 1);
  std::future<void> spinning = std::async(std::launch::async, [&] { bar.Start(); });
  ASSERT_TRUE(screen.WaitForFrames(6));
  bar.Stop();
  ASSERT_EQ(spinning.wait_for(10s), std::future_status::ready);

  const std::vector<std::u32string> signs = screen.signs();
  // Four signs make a turn, so frames 4 and 5 repeat frames 0 and 1.
  const std::u32string expected[] = {U"|", U"/", U"-", U"\\", U"|", U"/"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(signs[i], expected[i]) << "frame " << i;
  EXPECT_EQ(screen.Row(11).substr(36, 11), "Please wait");
  EXPECT_EQ(screen.StyleAt(36, 11), styleText);
  EXPECT_EQ(screen.StyleAt(40, 12), styleTextHighlight);
  EXPECT_EQ(screen.StyleAt(42, 12), styleTextHighlight);
  // The rows are not padded: the rest of the page stays as it was.
  EXPECT_EQ(screen.StyleAt(47, 11), kScreenDefaultStyle);
}

TEST_F(ProgressBarTest, StopBeforeStartDrawsNothing) {
  ProgressBar bar(p);
  // Start() runs on the test's own thread here: were the earlier stop forgotten, the test would
  // hang.
  bar.Stop();
  bar.Start();  // returns at once
  EXPECT_EQ(screen.shows(), 0);
  EXPECT_EQ(screen.Row(11), std::string(80, ' '));
  bar.Stop();  // a second stop does nothing
}

TEST_F(ProgressBarTest, StopBetweenFramesEndsWithoutWaitingForTheNextTick) {
  ProgressBar bar(p, 3'600'000);  // the next tick would come in an hour
  std::future<void> spinning = std::async(std::launch::async, [&] { bar.Start(); });
  ASSERT_TRUE(screen.WaitForFrames(1));
  bar.Stop();
  ASSERT_EQ(spinning.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(screen.signs(), std::vector<std::u32string>{U"|"});
}

TEST_F(ProgressBarTest, NothingIsDrawnOnceStopHasReturned) {
  ProgressBar bar(p, 1);
  std::future<void> spinning = std::async(std::launch::async, [&] { bar.Start(); });
  ASSERT_TRUE(screen.WaitForFrames(3));
  bar.Stop();
  // Counted before waiting for Start() to end, so a frame drawn between the two would show as a
  // difference.
  const std::size_t framesAtStop = screen.signs().size();
  ASSERT_EQ(spinning.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(screen.signs().size(), framesAtStop);
}

TEST_F(ProgressBarTest, TextIsPlacedByItsLengthInBytes) {
  ProgressBar running(p, 3'600'000, "Bitte w\u00E4hlen");  // 12 characters, 13 bytes
  std::future<void> spinning = std::async(std::launch::async, [&] { running.Start(); });
  ASSERT_TRUE(screen.WaitForFrames(1));
  running.Stop();
  spinning.wait();
  EXPECT_EQ(screen.Cell(35, 11), U"B");  // 80/2 - 13/2 + 1, one left of its visible middle
}

}  // namespace
}  // namespace vhtool
