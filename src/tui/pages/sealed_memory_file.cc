#include "pages/sealed_memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "exec/error_text.h"

namespace vhtool {
namespace {

// Every seal there is for the content and for the seals themselves.
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

std::string ErrorText(const char* what) { return std::string(what) + ": " + DescribeErrno(errno); }

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What the kernel names the file behind `fd`: a memory file shows as "/memfd:NAME (deleted)".
std::optional<std::string> LinkTarget(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::array<char, 512> target{};
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
  return std::string(target.data(), static_cast<std::size_t>(n));
}

}  // namespace

SealedMemoryFile MakeSealedMemoryFile(const std::string& name, std::string_view content) {
  SealedMemoryFile made;
  made.fd.Reset(::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (made.fd.Get() < 0) {
    made.error = ErrorText("memfd_create");
  } else if (!WriteAll(made.fd.Get(), content)) {
    made.error = ErrorText("write");
  } else if (::fcntl(made.fd.Get(), F_ADD_SEALS, kSeals) != 0) {
    made.error = ErrorText("seal");
  }
  if (made.error) made.fd.Reset();
  return made;
}

bool IsMemoryFileNamed(int fd, std::string_view name) {
  // Only memory files (and shared memory) answer for seals; a pipe, a terminal or a file on disk
  // is told apart here before its name is looked at.
  if (fd < 0 || ::fcntl(fd, F_GET_SEALS) < 0) return false;
  const std::optional<std::string> target = LinkTarget(fd);
  return target && *target == "/memfd:" + std::string(name) + " (deleted)";
}

std::optional<std::string> ReadSealedMemoryFile(int fd, std::string_view name,
                                                std::size_t maxBytes) {
  if (!IsMemoryFileNamed(fd, name)) return std::nullopt;
  const int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0 || (seals & kSeals) != kSeals) return std::nullopt;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
      static_cast<std::size_t>(status.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n =
        ::pread(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return content;
}

}  // namespace vhtool
