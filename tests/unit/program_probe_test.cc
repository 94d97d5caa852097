/*
 * Runs ProbeProgram on words and paths whose state is known and compares its answer: nullopt for a
 * program that can be run, otherwise the reason it cannot.
 */
#include "check/program_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vhtool::check {
namespace {

namespace fs = std::filesystem;

TEST(ProbeProgramTest, BareWordsAreSearchedInPath) {
  EXPECT_EQ(ProbeProgram("sh"), std::nullopt);
  EXPECT_EQ(ProbeProgram("vhtool-no-such-program-anywhere"), "not found in PATH");
}

TEST(ProbeProgramTest, WordsWithASlashAreTakenAsPaths) {
  EXPECT_EQ(ProbeProgram("/bin/sh"), std::nullopt);
  EXPECT_EQ(ProbeProgram("/vhtool-no-such-dir/x"), "does not exist");
  EXPECT_EQ(ProbeProgram("/"), "is not a regular file");

  std::string pattern = (fs::temp_directory_path() / "vhtool-probe-XXXXXX").string();
  // mkstemp fills in the X's in place, so pattern names the real file from here on.
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  fs::permissions(pattern, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ProbeProgram(pattern), "is not executable");
  // Only the execute bit changes, so the new answer can rest on nothing else.
  fs::permissions(pattern, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(ProbeProgram(pattern), std::nullopt);
  fs::remove(pattern);
}

}  // namespace
}  // namespace vhtool::check
