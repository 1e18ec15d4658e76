/*
 * Sends one command to a running kitty over a Unix stream socket and takes the data string out of
 * its answer. KittyRemote connects, wraps command and payload in the DCS framing, sends it all,
 * then reads until the other end closes. KittyAnswerData cuts the JSON out of the same framing and
 * finds its fields by plain text search rather than by parsing, so it depends on the exact spacing
 * of the answer. A failure at any step comes back as nullopt, with no hint of which step it was.
 */
#include "e2e/harness/kitty_remote.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/cp437.h"

namespace dialmap::e2e {
namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kIntroducer = "\x1bP@kitty-cmd";
constexpr std::string_view kTerminator = "\x1b\\";
// Not newer than the kitty that answers, or it refuses the command.
constexpr std::string_view kClientVersion = "[0, 26, 0]";

// Owns the descriptor and closes it on every return path. Copies are forbidden because two owners
// would close the same number twice. A failed socket() leaves -1, which Connect checks for.
class Socket {
 public:
  Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool Connect(const Socket& socket, const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero, which the copy below includes; a longer one
  // is refused, not cut short.
  if (socket.fd() < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a peer that has gone away into an error return, where a SIGPIPE would end
    // the test process. A send may take only part of the bytes, hence the loop.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  // Closes only the sending direction: the peer sees the end of the request while the answer can
  // still be read.
  return shutdown(fd, SHUT_WR) == 0;
}

// Everything kitty writes until it closes; nullopt when the time runs out.
std::optional<std::string> ReceiveAll(int fd, Milliseconds timeout) {
  // One deadline for the whole answer, so that a peer sending in small pieces cannot stretch the
  // wait.
  const auto deadline = SteadyClock::now() + timeout;
  std::string answer;
  for (;;) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now());
    pollfd fds[] = {{fd, POLLIN, 0}};
    // The time left is checked before poll, which would take a negative timeout as a wait without
    // end.
    if (left.count() <= 0 || poll(fds, 1, static_cast<int>(left.count())) == 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return answer;
    if (n < 0 && errno != EINTR) return std::nullopt;
    if (n > 0) answer.append(buffer, static_cast<size_t>(n));
  }
}

// Gives -1 at the first character that is no hex digit. Callers pass four digits, so the value
// stays within 0xFFFF.
int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The \u escape at `json[at]` (the backslash), a surrogate pair taken
// whole; `at` moves past it. -1 when it is malformed.
int32_t UnicodeEscape(std::string_view json, size_t& at) {
  if (at + 6 > json.size()) return -1;
  const int high = HexValue(json.substr(at + 2, 4));
  at += 6;
  // Anything but a high surrogate is returned as it is, and so is the -1 of a malformed escape.
  if (high < 0xD800 || high > 0xDBFF) return high;
  if (at + 6 > json.size() || json.substr(at, 2) != "\\u") return -1;
  const int low = HexValue(json.substr(at + 2, 4));
  at += 6;
  if (low < 0xDC00 || low > 0xDFFF) return -1;
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The JSON string whose first character is at `at`, up to its closing
// quote, unescaped.
std::optional<std::string> JsonString(std::string_view json, size_t at) {
  // The two strings run in parallel, the letter's index in the first picking the character from
  // the second: 'n' is at 5, where kMeant has the line feed. Keep them in step when changing
  // either.
  static constexpr std::string_view kEscaped = "\"\\/bfnrt";
  static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  std::string text;
  while (at < json.size() && json[at] != '"') {
    if (json[at] != '\\') {
      text += json[at++];
      continue;
    }
    if (at + 1 < json.size() && json[at + 1] == 'u') {
      const int32_t code = UnicodeEscape(json, at);
      if (code < 0) return std::nullopt;
      AppendUtf8(static_cast<char32_t>(code), text);
      continue;
    }
    const size_t kind = at + 1 < json.size() ? kEscaped.find(json[at + 1]) : std::string_view::npos;
    if (kind == std::string_view::npos) return std::nullopt;
    text += kMeant[kind];
    at += 2;
  }
  // The text ran out before the closing quote, so the string is incomplete.
  if (at >= json.size()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> KittyAnswerData(std::string_view answer) {
  const size_t start = answer.find(kIntroducer);
  const size_t end = answer.rfind(kTerminator);
  // The introducer contains no terminator, so an end that is not before `start` lies beyond the
  // whole introducer and the length computed below cannot wrap around.
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) {
    return std::nullopt;
  }
  const std::string_view json =
      answer.substr(start + kIntroducer.size(), end - start - kIntroducer.size());
  if (json.find("\"ok\": true") == std::string_view::npos) return std::nullopt;
  constexpr std::string_view kData = "\"data\": \"";
  const size_t data = json.find(kData);
  // An ok answer whose data is not a string, such as null, also ends up here as empty.
  if (data == std::string_view::npos) return std::string();
  return JsonString(json, data + kData.size());
}

std::optional<std::string> KittyRemote(const std::string& socket_path, std::string_view command,
                                       std::string_view payload, Milliseconds timeout) {
  const Socket socket;
  if (!Connect(socket, socket_path)) return std::nullopt;
  std::string request(kIntroducer);
  // Both arguments are inserted as they are: `command` must need no JSON escaping, and `payload`
  // must already be valid JSON.
  request += "{\"cmd\": \"" + std::string(command) +
             "\", \"version\": " + std::string(kClientVersion) +
             ", \"no_response\": false, \"payload\": " + std::string(payload) + "}";
  request += kTerminator;
  if (!SendAll(socket.fd(), request)) return std::nullopt;
  const std::optional<std::string> answer = ReceiveAll(socket.fd(), timeout);
  if (!answer) return std::nullopt;
  return KittyAnswerData(*answer);
}

}  // namespace dialmap::e2e
