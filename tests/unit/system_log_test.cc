#include "pages/system_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "base/unique_fd.h"

namespace vhtool {
namespace {

namespace fs = std::filesystem;

// A datagram socket bound in a directory of its own, that reads only when asked to.
class LogSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vhtool-log-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    target_.path = dir_ + "/log";
    target_.wait = std::chrono::milliseconds(50);
    server_.Reset(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_GE(server_.Get(), 0);
    const sockaddr_un address = Address();
    ASSERT_EQ(::bind(server_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
  }
  void TearDown() override { fs::remove_all(dir_); }

  sockaddr_un Address() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, target_.path.c_str(), sizeof address.sun_path - 1);
    return address;
  }

  std::string Receive() {
    char buffer[65536];
    const ssize_t n = ::recv(server_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    return n < 0 ? "(nothing: " + std::string(std::strerror(errno)) + ")"
                 : std::string(buffer, static_cast<std::size_t>(n));
  }

  // Queues datagrams from another sender until the socket takes no more, as a system log that
  // stopped reading leaves it.
  void FillQueue() {
    UniqueFd other(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = Address();
    ASSERT_EQ(::connect(other.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    for (int sent = 0; sent < 100000; ++sent) {
      if (::send(other.Get(), "x", 1, MSG_DONTWAIT) < 0) {
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        return;
      }
    }
    FAIL() << "the socket never filled";
  }

  std::string dir_;
  SystemLogSocket target_;
  UniqueFd server_;
};

TEST_F(LogSocket, RecordArrivesAsOneDatagram) {
  const std::string record = SystemLogHeader(42, 0) + "event=run-start";
  EXPECT_EQ(SendToSystemLog(record, target_), std::nullopt);
  EXPECT_EQ(Receive(), record);
}

TEST_F(LogSocket, ALogThatDoesNotReadIsGivenUpOn) {
  FillQueue();
  EXPECT_EQ(SendToSystemLog("event=run-start", target_),
            target_.path + ": the system log took nothing for 50 ms");
  // Once it reads again, records go through.
  while (Receive() == "x") {
  }
  EXPECT_EQ(SendToSystemLog("event=run-end", target_), std::nullopt);
  EXPECT_EQ(Receive(), "event=run-end");
}

TEST_F(LogSocket, AMissingLogIsAFailure) {
  SystemLogSocket missing = target_;
  missing.path = dir_ + "/none";
  EXPECT_EQ(SendToSystemLog("event=run-start", missing),
            missing.path + ": no such file or directory");
}

TEST_F(LogSocket, ARecordTooLargeForTheSocketIsAFailure) {
  const std::string record(4 * 1024 * 1024, 'x');
  EXPECT_EQ(SendToSystemLog(record, target_), target_.path + ": message too long");
}

TEST(SystemLogHeaderTest, HeaderAsTheSystemLogReadsIt) {
  const std::string header = SystemLogHeader(4194304, 1799064513);
  EXPECT_TRUE(std::regex_match(
      header, std::regex(R"(<86>[A-Z][a-z]{2} [ 123]\d \d\d:\d\d:\d\d vhtool\[4194304\]: )")))
      << header;
  EXPECT_LE(header.size(), kSystemLogHeaderBytes);
}

}  // namespace
}  // namespace vhtool
