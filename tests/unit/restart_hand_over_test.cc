#include "pages/restart_hand_over.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/environment.h"
#include "pages/restart_record.h"

namespace vhtool {
namespace {

constexpr int kAllSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

struct termios SampleModes() {
  struct termios modes {};
  modes.c_lflag = ISIG | ICANON;
  modes.c_cc[VINTR] = 'a';
  cfsetispeed(&modes, B9600);
  cfsetospeed(&modes, B9600);
  return modes;
}

RestartRecord SampleRecord() {
  return {SampleModes(),
          MenuPlace{{{1, "Tools"}, {0, "Run"}}, {{{{1, "Tools"}, {2, "Verbose"}}, true}}}};
}

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

// Puts `from` at `fd`, closing `from`.
void MoveTo(int from, int fd) {
  ASSERT_GE(from, 0);
  ASSERT_EQ(::dup2(from, fd), fd);
  ::close(from);
}

void WriteText(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// A memory file holding a sound record, named and sealed as given.
int MemoryFileWithRecord(const char* name, int seals) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  EXPECT_GE(fd, 0);
  WriteText(fd, EncodeRestartRecord(SampleRecord()));
  if (seals != 0) {
    EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, seals), 0);
  }
  return fd;
}

class RestartHandOverTest : public ::testing::Test {
 protected:
  // Far from the descriptors a test runner holds, and apart from the tool's own place.
  static constexpr int kAt = 201;
  void TearDown() override { ::close(kAt); }
};

TEST_F(RestartHandOverTest, TheRecordIsTakenOnceAndItsDescriptorCloses) {
  const RestartRecord written = SampleRecord();
  WriteRestartRecordForNextInstance(written, kAt);
  ASSERT_TRUE(IsOpen(kAt));
  // Open across the exec that follows, and only there.
  EXPECT_EQ(::fcntl(kAt, F_GETFD) & FD_CLOEXEC, 0);
  // Nobody can change it on the way.
  EXPECT_LT(::write(kAt, "1", 1), 0);
  EXPECT_LT(::ftruncate(kAt, 0), 0);
  EXPECT_LT(::fcntl(kAt, F_ADD_SEALS, 0), 0);

  const RestartRecord taken = TakeRestartRecord(kAt);
  EXPECT_EQ(taken.place, written.place);
  ASSERT_TRUE(taken.terminalModes.has_value());
  EXPECT_EQ(taken.terminalModes->c_cc[VINTR], 'a');
  EXPECT_FALSE(IsOpen(kAt));
  EXPECT_FALSE(TakeRestartRecord(kAt).place.has_value());

  // Nothing to hand on: nothing is left open.
  WriteRestartRecordForNextInstance({}, kAt);
  EXPECT_FALSE(IsOpen(kAt));
}

// What the environment says is never the tool's: a sound record there is not taken, and every
// variable that ever carried one goes, so that no command sees it.
TEST_F(RestartHandOverTest, VariablesAreRemovedUnread) {
  for (std::string_view name : kFormerRestartVariables) {
    SetVariable(std::string(name), EncodeRestartRecord(SampleRecord()));
  }
  const RestartRecord taken = TakeRestartRecord(kAt);
  EXPECT_FALSE(taken.place.has_value());
  EXPECT_FALSE(taken.terminalModes.has_value());
  for (std::string_view name : kFormerRestartVariables) {
    for (const std::string& entry : EnvironmentSnapshot()) {
      EXPECT_NE(entry.rfind(std::string(name) + "=", 0), 0u) << entry;
    }
  }
}

struct RefusedCase {
  const char* name;
  // Puts a descriptor holding a sound record at `fd`.
  void (*make)(int fd);
  // Whether the descriptor looks like the tool's own, and so is closed all the same.
  bool closed;
};

TEST_F(RestartHandOverTest, ADescriptorThatIsNotASealedRecordFileIsRefused) {
  const RefusedCase cases[] = {
      {"pipe",
       [](int fd) {
         int ends[2];
         ASSERT_EQ(::pipe(ends), 0);
         WriteText(ends[1], EncodeRestartRecord(SampleRecord()));
         ::close(ends[1]);
         MoveTo(ends[0], fd);
       },
       false},
      {"file on disk",
       [](int fd) {
         std::FILE* file = std::tmpfile();
         ASSERT_NE(file, nullptr);
         const int copy = ::dup(::fileno(file));
         std::fclose(file);
         WriteText(copy, EncodeRestartRecord(SampleRecord()));
         ASSERT_EQ(::lseek(copy, 0, SEEK_SET), 0);
         MoveTo(copy, fd);
       },
       false},
      {"memory file of another name, sealed",
       [](int fd) { MoveTo(MemoryFileWithRecord("other", kAllSeals), fd); }, false},
      {"memory file of a longer name, sealed",
       [](int fd) { MoveTo(MemoryFileWithRecord("vhtool-restart2", kAllSeals), fd); }, false},
      {"memory file not sealed",
       [](int fd) { MoveTo(MemoryFileWithRecord("vhtool-restart", 0), fd); }, true},
      {"memory file whose seals may still change",
       [](int fd) {
         MoveTo(MemoryFileWithRecord("vhtool-restart", F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE),
                fd);
       },
       true},
      {"memory file that can still be written",
       [](int fd) {
         MoveTo(MemoryFileWithRecord("vhtool-restart", F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW),
                fd);
       },
       true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.make(kAt));
    const RestartRecord taken = TakeRestartRecord(kAt);
    EXPECT_FALSE(taken.place.has_value());
    EXPECT_FALSE(taken.terminalModes.has_value());
    EXPECT_EQ(IsOpen(kAt), !c.closed);
    ::close(kAt);
  }
  // The same record, sealed as the tool seals it, is taken: the refusals are the descriptor's.
  MoveTo(MemoryFileWithRecord("vhtool-restart", kAllSeals), kAt);
  EXPECT_EQ(TakeRestartRecord(kAt).place, SampleRecord().place);
}

// A record is bounded: a place too long goes without its toggles, or not at all, and the terminal
// modes go in any case.
TEST_F(RestartHandOverTest, APlaceTooLongIsCutDownAndTheModesStillGo) {
  MenuPlace manyToggles{{{0, "Run"}}, {}};
  for (int i = 0; i < 200000; ++i) manyToggles.toggles.push_back({{{i, "Toggle number"}}, true});
  WriteRestartRecordForNextInstance({SampleModes(), manyToggles}, kAt);
  RestartRecord taken = TakeRestartRecord(kAt);
  EXPECT_EQ(taken.place, (MenuPlace{{{0, "Run"}}, {}}));
  ASSERT_TRUE(taken.terminalModes.has_value());
  EXPECT_EQ(taken.terminalModes->c_cc[VINTR], 'a');

  MenuPlace longPath;
  for (int i = 0; i < 200000; ++i) longPath.path.push_back({i, "Sub-menu number"});
  WriteRestartRecordForNextInstance({SampleModes(), longPath}, kAt);
  taken = TakeRestartRecord(kAt);
  EXPECT_FALSE(taken.place.has_value());
  ASSERT_TRUE(taken.terminalModes.has_value());
  EXPECT_EQ(taken.terminalModes->c_cc[VINTR], 'a');
}

}  // namespace
}  // namespace vhtool
