#include "exec/output_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "receive_next.h"

namespace vhtool {
namespace {

using namespace std::chrono_literals;

// Limit for events that must happen. WaitFor returns as soon as the flag is up, so this time is
// spent only when a test fails; the short waits under EXPECT_FALSE are spent in full on every run.
constexpr auto kPatience = 10s;

// A flag that one thread raises and another waits for.
class Signal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
    changed_.notify_all();
  }
  // Returns the flag's state, so false means the time ran out. The predicate covers spurious
  // wakeups and a Raise that came before the wait. Nothing lowers the flag, so one Signal serves
  // one event.
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

TEST(OutputChannelTest, SendWaitsUntilTheStringIsTaken) {
  OutputChannel channel;
  Signal sent;
  bool accepted = false;
  std::jthread sender([&] {
    accepted = channel.Send("hello");
    sent.Raise();
  });
  // Nobody has received: however long we look, the send must still be pending.
  EXPECT_FALSE(sent.WaitFor(200ms));
  EXPECT_EQ(ReceiveNext(channel), "hello");
  ASSERT_TRUE(sent.WaitFor(kPatience));
  sender.join();
  EXPECT_TRUE(accepted);
}

// The sender goes on while its string waits, but never more than one string ahead; and each
// string it gets back is the one the receiver gave up in taking the string before.
TEST(OutputChannelTest, SendReusingIsOneStringAheadAndGetsTheReceiversStringBack) {
  OutputChannel channel;
  Signal firstSent;
  Signal secondSent;
  std::string firstBack = "not yet";
  std::string secondBack;
  std::jthread sender([&] {
    std::string text = "one";
    EXPECT_TRUE(channel.SendReusing(text));
    firstBack = text;
    firstSent.Raise();
    text = "two";
    EXPECT_TRUE(channel.SendReusing(text));
    secondBack = text;
    secondSent.Raise();
    channel.Close();
  });
  // Nobody has received, yet the first send is done; the second waits for the first string.
  ASSERT_TRUE(firstSent.WaitFor(kPatience));
  EXPECT_FALSE(secondSent.WaitFor(200ms));
  std::string received = "the receiver's own";
  ASSERT_EQ(channel.ReceiveFor(kPatience, received), OutputChannel::Received::kText);
  EXPECT_EQ(received, "one");
  ASSERT_TRUE(secondSent.WaitFor(kPatience));
  ASSERT_EQ(channel.ReceiveFor(kPatience, received), OutputChannel::Received::kText);
  EXPECT_EQ(received, "two");
  EXPECT_EQ(channel.ReceiveFor(kPatience, received), OutputChannel::Received::kClosed);
  sender.join();
  EXPECT_EQ(firstBack, "");
  EXPECT_EQ(secondBack, "the receiver's own");
}

TEST(OutputChannelTest, StringsArriveInOrderThenNothingAfterClose) {
  OutputChannel channel;
  // The empty string must arrive as a string and not be mistaken for the end. The receiving loop
  // tests whether the optional holds a value, not whether the text is empty.
  const std::vector<std::string> texts = {"one", "", "three", std::string(100000, 'z')};
  std::jthread sender([&] {
    for (const std::string& text : texts) EXPECT_TRUE(channel.Send(text));
    channel.Close();
  });
  std::vector<std::string> received;
  while (std::optional<std::string> text = ReceiveNext(channel)) received.push_back(*text);
  EXPECT_EQ(received, texts);
  // The end is lasting: a further receive gives nullopt again instead of blocking.
  EXPECT_EQ(ReceiveNext(channel), std::nullopt);
}

TEST(OutputChannelTest, CloseWakesABlockedReceive) {
  OutputChannel channel;
  Signal started;
  Signal finished;
  // Starts with a value, so the nullopt at the end can only have come from ReceiveNext.
  std::optional<std::string> result = "not received";
  std::jthread receiver([&] {
    started.Raise();
    result = ReceiveNext(channel);
    finished.Raise();
  });
  ASSERT_TRUE(started.WaitFor(kPatience));
  // started is raised just before the receive, so this pause also gives the thread time to block
  // in it.
  EXPECT_FALSE(finished.WaitFor(100ms));
  channel.Close();
  ASSERT_TRUE(finished.WaitFor(kPatience));
  receiver.join();
  EXPECT_EQ(result, std::nullopt);
}

TEST(OutputChannelTest, CloseReleasesAWaitingSenderAndKeepsItsString) {
  OutputChannel channel;
  Signal returned;
  bool accepted = false;
  std::jthread sender([&] {
    accepted = channel.Send("last");
    returned.Raise();
  });
  EXPECT_FALSE(returned.WaitFor(100ms));
  channel.Close();
  ASSERT_TRUE(returned.WaitFor(kPatience));
  sender.join();
  // Whether the close came before or after the string was handed over, a string that Send
  // accepted is still there to be drained, and a refused one never appears.
  if (accepted) {
    EXPECT_EQ(ReceiveNext(channel), "last");
  }
  EXPECT_EQ(ReceiveNext(channel), std::nullopt);
}

TEST(OutputChannelTest, SendAfterCloseFailsAtOnce) {
  OutputChannel channel;
  channel.Close();
  channel.Close();
  // Called on the test's own thread with no receiver about, so a Send that waited would hang the
  // test.
  EXPECT_FALSE(channel.Send("late"));
  EXPECT_EQ(ReceiveNext(channel), std::nullopt);
}

}  // namespace
}  // namespace vhtool

namespace vhtool {
namespace {

TEST(OutputChannelTest, TimedReceiveTellsNothingYetFromTextAndClose) {
  OutputChannel channel;
  std::string text;
  EXPECT_EQ(channel.ReceiveFor(std::chrono::milliseconds(1), text),
            OutputChannel::Received::kNothingYet);
  std::jthread sender([&] {
    EXPECT_TRUE(channel.Send("late"));
    channel.Close();
  });
  OutputChannel::Received received;
  // The sender may not have run yet, so timeouts are retried until something else comes back.
  while ((received = channel.ReceiveFor(std::chrono::milliseconds(10), text)) ==
         OutputChannel::Received::kNothingYet) {
  }
  EXPECT_EQ(received, OutputChannel::Received::kText);
  EXPECT_EQ(text, "late");
  // Close is a separate step after Send returns, so kNothingYet can turn up again between the text
  // and the close.
  while ((received = channel.ReceiveFor(std::chrono::milliseconds(10), text)) ==
         OutputChannel::Received::kNothingYet) {
  }
  EXPECT_EQ(received, OutputChannel::Received::kClosed);
}

}  // namespace
}  // namespace vhtool
