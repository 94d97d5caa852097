/*
 * Checks ReadWholeFile on real files in a temporary directory made for each test and removed after
 * it. Regular files up to kMaxConfigFileBytes must be read whole; the refused cases must give a
 * reason and no bytes, with missing set only for the absent path.
 */
#include "config/read_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vhtool {
namespace {

namespace fs = std::filesystem;

class ReadWholeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vhtool-read-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp needs a terminated string that it can write the final name into; the copied
    // characters lack the zero.
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    dir_ = buffer.data();
  }
  void TearDown() override {
    // With an error_code, a failed removal does not throw out of TearDown().
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }

  // A sparse file of `size` bytes: cheap to make at any size.
  std::string SparseFile(const std::string& name, off_t size) const {
    const std::string path = PathIn(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
    // that returns a string.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
    return path;
  }

  fs::path dir_;
};

TEST_F(ReadWholeFileTest, ReadsARegularFileWhole) {
  const std::string path = PathIn("menu.json");
  // The explicit length 4 keeps the zero byte from ending the string. The temporary stream closes
  // with this statement, so the bytes are written before the read.
  std::ofstream(path, std::ios::binary) << std::string("[\0]\n", 4);
  const ReadFileResult result = ReadWholeFile(path);
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(result.missing);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_EQ(result.bytes, std::string("[\0]\n", 4));
}

TEST_F(ReadWholeFileTest, AFileOfExactlyTheLimitIsRead) {
  const ReadFileResult result =
      ReadWholeFile(SparseFile("limit", static_cast<off_t>(kMaxConfigFileBytes)));
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_EQ(result.bytes.size(), kMaxConfigFileBytes);
}

TEST_F(ReadWholeFileTest, RefusesWhatIsNoRegularFileOfSensibleSize) {
  const std::string fifo = PathIn("fifo");
  // A plain open for reading would block on a FIFO without a writer, so this case also shows that
  // the reader does not hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = PathIn("zero");
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const std::string directory = PathIn("directory");
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  // One byte over the limit: with the test above, this fixes the limit itself as still allowed.
  const std::string huge = SparseFile("huge", static_cast<off_t>(kMaxConfigFileBytes) + 1);

  struct Case {
    std::string path;
    std::string error;
    bool missing;
  };
  const Case cases[] = {
      {fifo, "not a regular file", false},
      {zero, "not a regular file", false},
      {directory, "not a regular file", false},
      {huge, "larger than 16 MiB", false},
      {PathIn("absent"), "No such file or directory", true},
  };
  for (const Case& c : cases) {
    const ReadFileResult result = ReadWholeFile(c.path);
    EXPECT_FALSE(result.opened) << c.path;
    EXPECT_EQ(result.missing, c.missing) << c.path;
    EXPECT_EQ(result.error, c.error) << c.path;
    EXPECT_TRUE(result.bytes.empty()) << c.path;
  }
}

}  // namespace
}  // namespace vhtool
