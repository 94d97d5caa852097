#include "exec/exclusive_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

#include "base/signals.h"
#include "exec/error_text.h"
#include "exec/exclusive_name.h"

namespace vhtool {
namespace {

// Peers that may wait at once for the holder to answer; more are told nothing but who holds it.
constexpr int kWaitingPeers = 16;
// A holder's line is a number of seconds: more than this is not one.
constexpr std::size_t kMaxAnswerBytes = 32;
// A name can be taken between a failed bind and the connect that follows, or freed between them:
// the claim tries again this often before it calls the name held by someone who does not listen.
constexpr int kClaimAttempts = 3;

// "exclusive hold: bind: address already in use".
std::string HoldFailure(std::string_view call, int errorNumber) {
  std::string text = "exclusive hold: ";
  text += call;
  text += ": ";
  text += DescribeErrno(errorNumber);
  return text;
}

struct AbstractAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

AbstractAddress AddressOf(const std::string& name) {
  AbstractAddress abstract;
  abstract.address.sun_family = AF_UNIX;
  // sun_path[0] stays NUL: the name lives in the abstract namespace, not in the file system.
  std::memcpy(abstract.address.sun_path + 1, name.data(), name.size());
  abstract.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return abstract;
}

const sockaddr* AsSocketAddress(const AbstractAddress& abstract) {
  return reinterpret_cast<const sockaddr*>(&abstract.address);
}

UniqueFd LocalStreamSocket() {
  return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// Tells each peer that connects `line`, until `stop` is closed at the other end.
void AnswerPeers(int listening, int stop, const std::string& line) {
  for (;;) {
    pollfd events[2] = {{listening, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(events, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // An error on the socket, or one that would come back at once (out of descriptors), ends the
    // answers rather than spinning on it: the hold stays, and peers learn the rest from the kernel.
    if (events[1].revents != 0 || (events[0].revents & POLLIN) == 0) return;
    const UniqueFd peer(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.Get() < 0) {
      if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // A peer that reads nothing is not waited for: the line fits any socket buffer at once.
    (void)::send(peer.Get(), line.data(), line.size(), MSG_NOSIGNAL);
  }
}

// What the holder sends within `answerTime`: at most kMaxAnswerBytes, up to its first line feed.
std::string ReadAnswer(int peer, std::chrono::milliseconds answerTime) {
  const auto deadline = std::chrono::steady_clock::now() + answerTime;
  std::string answer;
  while (answer.size() < kMaxAnswerBytes && !answer.ends_with('\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd event{peer, POLLIN, 0};
    const int ready = ::poll(&event, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[kMaxAnswerBytes];
    const ssize_t n = ::recv(peer, bytes, kMaxAnswerBytes - answer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answer.append(bytes, static_cast<std::size_t>(n));
  }
  return answer;
}

// Who holds the address, or nothing when nobody listens there (any more).
std::optional<ExclusiveHolder> AskHolder(const AbstractAddress& abstract,
                                         std::chrono::milliseconds answerTime) {
  const UniqueFd peer = LocalStreamSocket();
  if (peer.Get() < 0) return ExclusiveHolder{};
  if (::connect(peer.Get(), AsSocketAddress(abstract), abstract.length) != 0) {
    if (errno == ECONNREFUSED) return std::nullopt;
    // Its queue is full: a holder that accepts nobody, and tells nothing.
    return ExclusiveHolder{};
  }
  ExclusiveHolder holder;
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(peer.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
      credentials.pid > 0) {
    holder = HolderFromKernel(credentials.pid, credentials.uid);
  }
  holder.since = ParseHoldStartLine(ReadAnswer(peer.Get(), answerTime));
  return holder;
}

}  // namespace

struct ExclusiveClaimer {
  static ExclusiveClaim Claim(std::string_view stack, std::string_view name,
                              std::chrono::milliseconds answerTime) {
    const AbstractAddress abstract = AddressOf(ExclusiveAddress(stack, name));
    ExclusiveClaim claim;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
      UniqueFd listening = LocalStreamSocket();
      if (listening.Get() < 0) {
        claim.error = HoldFailure("socket", errno);
        return claim;
      }
      if (::bind(listening.Get(), AsSocketAddress(abstract), abstract.length) == 0) {
        if (::listen(listening.Get(), kWaitingPeers) != 0) {
          claim.error = HoldFailure("listen", errno);
          return claim;
        }
        int stop[2];
        if (::pipe2(stop, O_CLOEXEC) != 0) {
          claim.error = HoldFailure("pipe", errno);
          return claim;
        }
        UniqueFd stopRead(stop[0]);
        claim.hold.stopAnswering_.Reset(stop[1]);
        // The peers are answered from a thread of the hold, so that they are also while this
        // thread waits for an interactive command.
        const ResizeSignalBlocked blocked;
        claim.hold.answering_ =
            std::jthread([listeningFd = listening.Get(), stopRead = std::move(stopRead),
                          line = HoldStartLine(std::time(nullptr))] {
              AnswerPeers(listeningFd, stopRead.Get(), line);
            });
        claim.hold.listening_ = std::move(listening);
        return claim;
      }
      if (errno != EADDRINUSE) {
        claim.error = HoldFailure("bind", errno);
        return claim;
      }
      if (std::optional<ExclusiveHolder> holder = AskHolder(abstract, answerTime)) {
        claim.heldBy = std::move(*holder);
        return claim;
      }
    }
    // Bound, but nobody listens there: someone holds the name without telling anything.
    claim.heldBy = ExclusiveHolder{};
    return claim;
  }
};

ExclusiveHold& ExclusiveHold::operator=(ExclusiveHold&& other) noexcept {
  if (this != &other) {
    Release();
    listening_ = std::move(other.listening_);
    stopAnswering_ = std::move(other.stopAnswering_);
    answering_ = std::move(other.answering_);
  }
  return *this;
}

void ExclusiveHold::Release() {
  // The thread goes first: it must not wait on a descriptor closed under it.
  stopAnswering_.Reset();
  if (answering_.joinable()) answering_.join();
  listening_.Reset();
}

ExclusiveClaim ClaimExclusive(std::string_view stack, std::string_view name,
                              std::chrono::milliseconds answerTime) {
  return ExclusiveClaimer::Claim(stack, name, answerTime);
}

}  // namespace vhtool
