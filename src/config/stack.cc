#include "config/stack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "config/ini.h"

namespace vhtool {

namespace {

constexpr char kFallbackPropFile[] = "./properties.ini";
constexpr char kFallbackVhtoolFile[] = "./vhtool/vhtool.json";
constexpr char kSectionName[] = "General";
constexpr char kKeyName[] = "base_stack_key";
constexpr char kNameKey[] = "base_stack_name";

// Only a path that does not exist gives way to the fallback; a path that exists but cannot be
// read, or lies behind a denied directory, is kept so that the failure names it.
void UseFallbackIfMissing(std::string& path, const char* fallback) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 && errno == ENOENT) path = fallback;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole content of the file, or nothing when it cannot be opened or read (a directory among
// them).
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got == 0) return content;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

LoadStackResult Failure(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

LoadStackResult LoadStack(ConfigPaths& paths) {
  UseFallbackIfMissing(paths.propFile, kFallbackPropFile);
  UseFallbackIfMissing(paths.vhtoolFile, kFallbackVhtoolFile);

  const std::optional<std::string> content = ReadWholeFile(paths.propFile);
  // The reader's own description of a syntax fault is not shown: the file counts as not found.
  const std::optional<IniFile> ini =
      content ? IniFile::Parse(*content, nullptr) : std::optional<IniFile>();
  if (!ini) return Failure("could not find properties file " + paths.propFile);

  std::string error;
  const IniSection* general = ini->Section(kSectionName, &error);
  if (!general) return Failure("error parsing ini file " + error);
  std::optional<std::string> key = general->Value(kKeyName, &error);
  if (!key) return Failure("error parsing base stack " + error);
  std::optional<std::string> name = general->Value(kNameKey, &error);
  if (!name) return Failure("error parsing base stack name " + error);
  return {Stack{std::move(*name), std::move(*key)}, ""};
}

}  // namespace vhtool
