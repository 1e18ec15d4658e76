/*
 * Carries one query and its answer over a Unix stream socket, for both ends. On the host, a
 * directory is chosen and checked, then a QueryListener binds in it and accepts peers, and a
 * PendingQuery writes the answer and closes the connection. On the asking side, AskResident checks
 * the directory and the socket file, connects, checks the peer, sends and reads, all under one
 * deadline. The sockets are non-blocking, so waiting is done by polls with a deadline.
 */
#include "platform/host/ipc/query_socket.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/util/deadline_poll.h"
#include "platform/host/ipc/query_wire.h"
#include "platform/host/util/unique_fd.h"

namespace dialmap {
namespace {

using Clock = std::chrono::steady_clock;

// How long the host waits for its answer to go out: the answer is small
// and the copy reads at once, so this only bounds a stuck peer.
constexpr std::chrono::milliseconds kHostWait{200};

// Stops at one character, so "/" stays the root and does not become an empty path.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Octal(mode_t mode) {
  char text[8];
  // The mask drops the file type and leaves at most four octal digits, so the text fits: 040755
  // gives "0755".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The kernel supplies these credentials, not the peer's own bytes; if they cannot be read, the
// peer counts as foreign.
bool PeerIsUs(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads into `decoder` until it has a whole message, the peer ends, or the
// deadline passes.
template <typename Decoder>
bool Receive(int fd, Decoder& decoder, Clock::time_point deadline) {
  char buffer[4096];
  while (!decoder.complete()) {
    if (!PollUntil(fd, POLLIN, deadline)) return false;
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // An end of stream before the message is whole is a failure; EAGAIN and EINTR go back to the
    // poll, still under the same deadline.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (got > 0 && !decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)))) return false;
  }
  return true;
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating NUL must fit too, hence >=: with Linux's 108-byte sun_path the longest path is
  // 107 characters.
  if (path.size() >= sizeof address.sun_path) {
    throw std::system_error(ENAMETOOLONG, std::generic_category(), path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

UniqueFd StreamSocket() {
  return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// lstat looks at the name itself, so a symbolic link to a socket does not pass.
bool IsOurSocket(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

// A socket left behind by a host killed without its clean-up: ours, and
// nobody listens on it.
bool IsDeadSocket(const std::string& path) {
  if (!IsOurSocket(path)) return false;
  const UniqueFd probe = StreamSocket();
  const sockaddr_un address = Address(path);
  // Only ECONNREFUSED proves that nobody listens. A live host with a full backlog fails a
  // non-blocking connect with EAGAIN, and its socket must stay.
  return probe.valid() &&
         connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
         errno == ECONNREFUSED;
}

bool Connect(int fd, const std::string& path, Clock::time_point deadline) {
  const sockaddr_un address = Address(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS || !PollUntil(fd, POLLOUT, deadline)) return false;
  // A socket also turns writable when the connection failed, so the real outcome is read from
  // SO_ERROR.
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

// Fills `error` only when it returns false. Any group or other bit is enough to refuse: mode 0710
// fails on 0710 & 077 = 010.
bool IsPrivateDirectory(const std::string& directory, std::string& error) {
  // A trailing slash would make lstat follow a link.
  const std::string path = WithoutTrailingSlashes(directory);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    error = path + ": " + std::strerror(errno);
  } else if (S_ISLNK(st.st_mode)) {
    error = path + " is a symbolic link";
  } else if (!S_ISDIR(st.st_mode)) {
    error = path + " is not a directory";
  } else if (st.st_uid != geteuid()) {
    error = path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & 077) != 0) {
    error = path + " is open to other users (mode " + Octal(st.st_mode) + ")";
  } else {
    return true;
  }
  return false;
}

std::optional<std::string> PrivateSocketDirectory(std::string& error) {
  std::string directory = "/tmp/dialmap-" + std::to_string(geteuid());
  struct stat st {};
  if (const char* runtime = getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    directory = WithoutTrailingSlashes(runtime) + "/dialmap";
  }
  // An existing entry is no error here, because the check below decides whether it can be used; a
  // directory made by someone else beforehand is refused there.
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + directory + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!IsPrivateDirectory(directory, error)) return std::nullopt;
  return directory + "/";
}

namespace {

// The pid in a name of the form <pid>.sock.
std::optional<pid_t> SocketPid(const std::string& name) {
  const size_t dot = name.find('.');
  // At most nine digits are taken, so the pid cannot overflow an int: "1234.sock" gives 1234,
  // while ".sock" and "12.old.sock" are refused.
  if (dot == 0 || dot == std::string::npos || name.substr(dot) != ".sock" || dot > 9) {
    return std::nullopt;
  }
  pid_t pid = 0;
  for (char c : name.substr(0, dot)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 only tests for existence. EPERM means the process lives under another user, so only
// ESRCH counts as gone; pid 0 would address our own process group.
bool ProcessGone(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveDeadSockets(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator it(directory, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const std::optional<pid_t> pid = SocketPid(it->path().filename());
    const std::string path = it->path();
    // All three tests must agree: a pid that is in use again keeps its socket, even a dead one.
    // The cheap tests run before the trial connection.
    if (pid && ProcessGone(*pid) && IsDeadSocket(path)) unlink(path.c_str());
  }
}

void PendingQuery::Answer(Registers answer, std::string_view console_text) {
  if (!fd_.valid()) return;
  WriteAllUntil(fd_.get(), EncodeAnswer(answer, console_text), Clock::now() + kHostWait,
                Channel::kSocket);
  // Closing tells the peer that nothing follows, and makes a second Answer() do nothing.
  fd_.Reset();
}

QueryListener::QueryListener(std::string path) : path_(std::move(path)) {
  UniqueFd fd = StreamSocket();
  if (!fd.valid()) throw std::system_error(errno, std::generic_category(), "query socket");
  const sockaddr_un address = Address(path_);
  const auto bind_here = [&] {
    return bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  bool bound = bind_here();
  // bind fails on any existing name, even a dead socket's, so the name is removed only once the
  // socket is proven dead, and bind is tried just once more.
  if (!bound && errno == EADDRINUSE && IsDeadSocket(path_)) {
    unlink(path_.c_str());
    bound = bind_here();
  }
  if (!bound) throw std::system_error(errno, std::generic_category(), "cannot bind " + path_);
  // The directory is private already; the socket's own mode says so too.
  if (chmod(path_.c_str(), 0600) != 0 || listen(fd.get(), 8) != 0) {
    // Saved first, since unlink may overwrite errno. The destructor does not run when the
    // constructor throws, so the name is removed here.
    const int error = errno;
    unlink(path_.c_str());
    throw std::system_error(error, std::generic_category(), "cannot listen on " + path_);
  }
  fd_ = std::move(fd);
  struct stat socket_file {};
  if (lstat(path_.c_str(), &socket_file) == 0) leftover_ = LeftoverFile(path_, socket_file);
}

QueryListener::~QueryListener() { Close(); }

void QueryListener::Close() {
  // Lets the destructor follow an explicit Close() without unlinking a name that may by then
  // belong to another listener.
  if (!fd_.valid()) return;
  fd_.Reset();
  leftover_.Forget();
  if (IsOurSocket(path_)) unlink(path_.c_str());
}

UniqueFd QueryListener::Accept() {
  if (!fd_.valid()) return UniqueFd();
  // The flags are given again because on Linux an accepted socket does not inherit O_NONBLOCK from
  // the listener.
  UniqueFd peer(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!peer.valid() || !PeerIsUs(peer.get())) return UniqueFd();
  return peer;
}

std::optional<QueryReply> AskResident(const std::string& path, Registers query,
                                      std::chrono::milliseconds timeout) {
  // Fixed once, so connecting, sending and receiving share the timeout and do not each get a full
  // one.
  const auto deadline = Clock::now() + timeout;
  const size_t slash = path.rfind('/');
  std::string error;
  // The directory keeps its slash, so "/1.sock" is checked in "/" and not in an empty path; a path
  // without a slash is refused.
  if (slash == std::string::npos || !IsPrivateDirectory(path.substr(0, slash + 1), error) ||
      !IsOurSocket(path)) {
    return std::nullopt;
  }
  const UniqueFd fd = StreamSocket();
  try {
    if (!fd.valid() || !Connect(fd.get(), path, deadline) || !PeerIsUs(fd.get()) ||
        !WriteAllUntil(fd.get(), EncodeQuery(query), deadline, Channel::kSocket)) {
      return std::nullopt;
    }
  } catch (const std::system_error&) {  // a path too long for a socket
    return std::nullopt;
  }
  AnswerDecoder answer;
  if (!Receive(fd.get(), answer, deadline)) return std::nullopt;
  return QueryReply{answer.registers(), answer.console_text()};
}

}  // namespace dialmap
