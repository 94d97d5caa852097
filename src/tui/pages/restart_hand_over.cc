#include "pages/restart_hand_over.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>

#include "base/environment.h"
#include "base/unique_fd.h"
#include "pages/sealed_memory_file.h"

namespace vhtool {
namespace {

// Far more than any menu a person writes needs; a larger file handed over is not read at all, and
// a larger record is cut down before it is written.
constexpr std::size_t kMaxRecordBytes = 4 * 1024 * 1024;

std::string RecordText(const RestartRecord& record) {
  RestartRecord carried = record;
  std::string text = EncodeRestartRecord(carried);
  if (text.size() > kMaxRecordBytes && carried.place) {
    carried.place->toggles.clear();
    text = EncodeRestartRecord(carried);
  }
  if (text.size() > kMaxRecordBytes) {
    carried.place.reset();
    text = EncodeRestartRecord(carried);
  }
  return text;
}

}  // namespace

void WriteRestartRecordForNextInstance(const RestartRecord& record, int fd) {
  if (!record.terminalModes && !record.place) return;
  const std::string name(kRestartRecordFileName);
  SealedMemoryFile file = MakeSealedMemoryFile(name, RecordText(record));
  // Without the record the fresh instance starts as on a first start: nothing worse.
  if (file.error) return;
  // The copy at the agreed place is the one descriptor that stays open across the exec; the
  // original closes on it.
  if (file.fd.Get() == fd) {
    ::fcntl(fd, F_SETFD, 0);
    file.fd.Release();
  } else {
    ::dup2(file.fd.Get(), fd);
  }
}

RestartRecord TakeRestartRecord(int fd) {
  for (std::string_view variable : kFormerRestartVariables) UnsetVariable(std::string(variable));
  if (!IsMemoryFileNamed(fd, kRestartRecordFileName)) return {};
  const UniqueFd handed(fd);
  const std::optional<std::string> text =
      ReadSealedMemoryFile(handed.Get(), kRestartRecordFileName, kMaxRecordBytes);
  if (!text) return {};
  return DecodeRestartRecord(*text);
}

}  // namespace vhtool
