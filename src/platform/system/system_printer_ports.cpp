#include "platform/system/system_printer_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/system/leftover_group.h"
#include "text/cp437.h"

extern char** environ;

namespace dialmap {
namespace {

using Milliseconds = std::chrono::milliseconds;

constexpr int kPollMilliseconds = 200;
// A command that was asked to end gets this long before it is killed.
constexpr Milliseconds kGraceTime{1000};
// A message with a command's complaint is cut to this length, so that it
// still fits on the last screen row with a few words around it.
constexpr size_t kMessageLength = 48;
constexpr size_t kComplaintRead = 256;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports an error.
  bool Reset() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

// SIGPIPE is held back while the page goes into a pipe, so that a reader
// that goes away gives EPIPE instead of ending the program. A SIGPIPE that
// the write raised is taken off again; one pending before is left alone.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    was_pending_ = IsPending();
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeBlock() {
    const timespec no_wait{};
    if (!was_pending_ && IsPending()) sigtimedwait(&pipe_, nullptr, &no_wait);
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  static bool IsPending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t pipe_{};
  sigset_t saved_{};
  bool was_pending_ = false;
};

std::string Utf8Page(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& line : lines) page += Cp437ToUtf8(line) + "\n";
  return page;
}

std::string DevicePage(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& line : lines) page += line + "\r\n";
  return page;
}

// The last part of a path: messages fit on one screen row.
std::string FileLabel(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

Status ErrnoStatus(const std::string& label, int error) {
  return Status::Error(label + ": " + std::strerror(error));
}

// Waits, sleeping, until `fd` may take more. A device without poll support
// says it is ready at once; the pause after a wait that did not help keeps
// that from spinning.
void WaitForRoom(int fd, bool waited_before) {
  if (waited_before) poll(nullptr, 0, kPollMilliseconds);
  pollfd ready{fd, POLLOUT, 0};
  poll(&ready, 1, kPollMilliseconds);
}

// Writes all of `bytes` to `fd` (which may be non-blocking). 0, or the
// errno of the failure; ETIMEDOUT when nothing was taken for `limit`.
int WriteAll(int fd, std::string_view bytes, Milliseconds limit) {
  auto last_progress = std::chrono::steady_clock::now();
  bool waited = false;
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      last_progress = std::chrono::steady_clock::now();
      waited = false;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return put == 0 ? EIO : errno;
    if (std::chrono::steady_clock::now() - last_progress > limit) return ETIMEDOUT;
    WaitForRoom(fd, waited);
    waited = true;
  }
  return 0;
}

// Whether the open file `fd` is one of `files`: compared as files, so that
// any name of one (a link, a path through other directories) counts.
bool IsOneOf(int fd, const std::vector<std::string>& files) {
  struct stat opened {};
  if (fstat(fd, &opened) != 0) return false;
  for (const std::string& path : files) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && info.st_dev == opened.st_dev &&
        info.st_ino == opened.st_ino) {
      return true;
    }
  }
  return false;
}

// Opened for appending, created if it is not there (`created` when this
// open made it; a dangling link's file is made as before, not counted).
int OpenPrinterFile(const std::string& path, bool device, bool& created) {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (device ? 0 : O_APPEND);
  created = false;
  const int fd = open(path.c_str(), flags);
  if (fd >= 0 || device || errno != ENOENT) return fd;
  const int made = open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
  created = made >= 0;
  return made >= 0 || errno != EEXIST ? made : open(path.c_str(), flags | O_CREAT, 0666);
}

// Non-blocking open, so that a fifo without a reader fails at once instead
// of waiting for one. Opening appends nothing: a refused file stays as it
// was, and one made by the open goes again (an empty data file under a
// name not yet in use would be read as the data next time).
Status PrintToPath(const std::string& path, const std::vector<std::string>& lines,
                   const PrintLimits& limits) {
  struct stat info {};
  const bool device = stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
  bool created = false;
  FileDescriptor file(OpenPrinterFile(path, device, created));
  const std::string label = FileLabel(path);
  if (file.get() < 0) return ErrnoStatus(label, errno);
  if (IsOneOf(file.get(), limits.refused_files)) {
    if (created) unlink(path.c_str());
    return Status::Error(label + " is a data file, not a printer");
  }
  const std::string page = device ? DevicePage(lines) : Utf8Page(lines);
  SigpipeBlock sigpipe_block;
  const int error = WriteAll(file.get(), page, limits.time_limit);
  if (error == ETIMEDOUT) return Status::Error(label + ": printer not responding");
  if (error != 0) return ErrnoStatus(label, error);
  if (!file.Reset()) return ErrnoStatus(label, errno);
  return Status::Ok();
}

std::vector<std::string> SplitCommand(std::string_view command) {
  std::vector<std::string> words;
  for (size_t pos = 0; pos < command.size();) {
    const size_t start = command.find_first_not_of(" \t", pos);
    if (start == std::string_view::npos) break;
    pos = std::min(command.find_first_of(" \t", start), command.size());
    words.emplace_back(command.substr(start, pos - start));
  }
  return words;
}

// An unnamed file that takes the command's error output, read after it
// has ended: no pipe to drain while the page goes in, and nothing to wait
// for if the command leaves a process behind that keeps it open.
int OpenErrorCapture() {
  int fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  char name[] = "/tmp/dialmap-print-XXXXXX";
  fd = mkostemp(name, O_CLOEXEC);
  if (fd >= 0) unlink(name);
  return fd;
}

// The start of the first line that the command wrote to its error output.
std::string Complaint(int capture_fd) {
  std::string text(kComplaintRead, '\0');
  const ssize_t got = capture_fd < 0 ? -1 : pread(capture_fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  text = text.substr(0, text.find_first_of("\r\n"));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The child starts with default signal handling and nothing blocked, its
// output going nowhere, so it cannot draw over the screen, and in a process
// group of its own, so that all it started can be ended together.
class SpawnSetup {
 public:
  SpawnSetup(int input_fd, int capture_fd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_adddup2(&actions_, input_fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (capture_fd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, capture_fd, STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGCHLD, SIGXFSZ}) {
      sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// 0, or the errno of the failure (ENOENT for a command not found).
int Spawn(const std::vector<std::string>& words, int input_fd, int capture_fd, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const SpawnSetup setup(input_fd, capture_fd);
  return posix_spawnp(&pid, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
}

// glibc 2.36 declares pidfd_open without C linkage; the system call is the
// same everywhere.
int PidFdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// The raw wait status once the child has ended (0 when someone else reaped
// it), or nothing when it still runs after `limit`. Sleeps in poll on the
// child's pidfd; a kernel without pidfds gets a look every
// kPollMilliseconds.
std::optional<int> ReapWithin(pid_t pid, Milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const FileDescriptor ended(PidFdOpen(pid));
  for (;;) {
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid) return status;
    if (reaped < 0 && errno != EINTR) return 0;
    const auto left = std::chrono::ceil<Milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    int64_t wait = left.count();
    if (ended.get() < 0) wait = std::min<int64_t>(wait, kPollMilliseconds);
    pollfd readable{ended.get(), POLLIN, 0};  // a negative descriptor is skipped
    poll(&readable, 1, static_cast<int>(wait));
  }
}

// Ends the command and every process of its group: asked first, killed if
// it is still there after kGraceTime. A stopped one is continued, so that
// it can take the request.
void EndProcessGroup(pid_t pid) {
  kill(-pid, SIGTERM);
  kill(-pid, SIGCONT);
  const bool ended = ReapWithin(pid, kGraceTime).has_value();
  kill(-pid, SIGKILL);  // what the command left behind in its group, too
  if (!ended) ReapWithin(pid, kGraceTime);
}

Status ExitStatus(const std::string& name, int status, int capture_fd) {
  std::string reason;
  if (WIFSIGNALED(status)) {
    reason = name + " was killed by signal " + std::to_string(WTERMSIG(status));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    reason = name + " exited with status " + std::to_string(WEXITSTATUS(status));
  } else {
    return Status::Ok();
  }
  const std::string complaint = Complaint(capture_fd);
  if (complaint.empty() || reason.size() + 2 >= kMessageLength) return Status::Error(reason);
  return Status::Error(reason + ": " + complaint.substr(0, kMessageLength - reason.size() - 2));
}

// Feeds the page to the command and waits for it, for at most the time
// limit after the last byte. Its exit decides: one that stops reading early
// (like head) and exits 0 has printed what it wanted.
Status RunPrintCommand(const std::vector<std::string>& words, const std::string& page,
                       Milliseconds limit) {
  const std::string& name = words[0];
  const FileDescriptor capture(OpenErrorCapture());
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return ErrnoStatus(name, errno);
  FileDescriptor read_end(ends[0]);
  FileDescriptor write_end(ends[1]);
  pid_t pid = -1;
  if (const int error = Spawn(words, read_end.get(), capture.get(), pid); error != 0) {
    return error == ENOENT ? Status::Error(name + ": command not found") : ErrnoStatus(name, error);
  }
  const LeftoverGroup leftover(pid);
  read_end.Reset();  // else the pipe would never report the reader gone
  fcntl(write_end.get(), F_SETFL, fcntl(write_end.get(), F_GETFL) | O_NONBLOCK);
  int error = 0;
  {
    const SigpipeBlock sigpipe_block;
    error = WriteAll(write_end.get(), page, limit);
    write_end.Reset();
  }
  const std::optional<int> status =
      error == ETIMEDOUT ? std::nullopt : ReapWithin(pid, limit);
  if (!status) EndProcessGroup(pid);
  if (error == ETIMEDOUT) return Status::Error(name + " did not read the page");
  if (!status) return Status::Error(name + " did not finish and was stopped");
  if (error != 0 && error != EPIPE) return ErrnoStatus(name, error);
  return ExitStatus(name, *status, capture.get());
}

// Messages go on the screen, which shows code page 437: names and a
// command's complaint arrive as UTF-8.
std::string ScreenText(std::string_view utf8) {
  std::string text;
  while (!utf8.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(utf8);
    if (decoded.used == 0) break;  // cut off in the middle of a character
    const std::optional<uint8_t> code = decoded.ch ? UnicodeToCp437(*decoded.ch) : std::nullopt;
    text += code && *code >= 32 ? static_cast<char>(*code) : '?';
    utf8.remove_prefix(decoded.used);
  }
  return text;
}

Status PrintOn(const std::string& destination, const std::vector<std::string>& lines,
               const PrintLimits& limits) {
  if (destination.empty()) return Status::Error("no printer set for this port");
  if (destination.front() != '|') return PrintToPath(destination, lines, limits);
  const std::vector<std::string> words = SplitCommand(std::string_view(destination).substr(1));
  if (words.empty()) return Status::Error("no print command after |");
  return RunPrintCommand(words, Utf8Page(lines), limits.time_limit);
}

}  // namespace

void SystemPrinterPorts::Swap() { std::swap(table_[0], table_[1]); }

Status SystemPrinterPorts::PrintLines(const std::vector<std::string>& lines) {
  const Status status = PrintOn(table_[0], lines, limits_);
  return status.ok() ? status : Status::Error(ScreenText(status.message()));
}

SystemPrinterPorts MakeSystemPrinterPorts(const std::string& data_directory,
                                          const PrinterSettings& settings, PrintLimits limits) {
  return SystemPrinterPorts(settings.lpt1.value_or("|lp"),
                            settings.lpt2.value_or(data_directory + "lpt2.prn"), std::move(limits));
}

PrinterSettings PrinterSettingsFromEnvironment() {
  const auto value = [](const char* name) -> std::optional<std::string> {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return std::nullopt;
    return std::string(text);
  };
  return {value("DIALMAP_LPT1"), value("DIALMAP_LPT2")};
}

}  // namespace dialmap
