/*
 * Runs a program on a new pty and plays the terminal's part from a single thread. All output comes
 * in through ReadOnce, which answers early queries, counts the bytes and keeps a bounded tail;
 * WaitFor, WaitQuiet and Drain are loops around it that differ in when they stop. Nothing reads
 * between these calls, so the program can block on a full pty until one of them runs. Finish comes
 * last, since it reaps the child.
 */
#include "relay/pty_player.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace dialmap::bench {
namespace {

// In bytes. When the kept output passes 65536, ReadOnce cuts it to its last 32768, so the costly
// erase does not come with every read.
constexpr size_t kRecentLimit = 1 << 16;
constexpr long long kAnsweredPrefix = 1 << 16;

// Runs in the forked child and must not return, or the child would carry on as a second benchmark.
// The exit codes follow the shell: 127 when the program cannot be run.
[[noreturn]] void RunChild(const PlayerOptions& options) {
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  for (const std::string& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

PtyPlayer::PtyPlayer(const PlayerOptions& options)
    : kitty_keyboard_(options.kitty_keyboard),
      answers_focus_mode_(options.answers_focus_mode),
      buffer_(1 << 16) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) RunChild(options);
}

PtyPlayer::~PtyPlayer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// The pty may take only part of the bytes, so the rest is offered again; an error other than an
// interruption or a full pty drops what is left.
void PtyPlayer::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

// The resident copy's probe: the kitty flags query, a cursor report, the
// focus reports' mode and the device attributes. Each is looked for
// within one read.
void PtyPlayer::Answer(std::string_view chunk) {
  if (kitty_keyboard_ && chunk.find("\x1b[?u") != std::string_view::npos) Type("\x1b[?0u");
  if (chunk.find("\x1b[6n") != std::string_view::npos) Type("\x1b[1;1R");
  if (answers_focus_mode_ && chunk.find("\x1b[?1004$p") != std::string_view::npos) {
    Type("\x1b[?1004;2$y");
  }
  if (chunk.find("\x1b[c") != std::string_view::npos) Type("\x1b[?62;22c");
}

bool PtyPlayer::ReadOnce(std::chrono::milliseconds timeout) {
  if (ended_) return false;
  pollfd readable{master_, POLLIN, 0};
  // A timeout also returns true: false is kept for the end of the output, and callers tell a
  // timeout by bytes_read_ standing still.
  if (poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) return true;
  const ssize_t n = read(master_, buffer_.data(), buffer_.size());
  if (n <= 0) {
    if (n < 0 && errno == EINTR) return true;
    // On Linux the master's read fails with EIO once the last user of the terminal side has closed
    // it, so an error means the end just as zero bytes do.
    ended_ = true;
    return false;
  }
  const std::string_view chunk(buffer_.data(), static_cast<size_t>(n));
  // The questions come at the start; after that the output only counts.
  if (bytes_read_ < kAnsweredPrefix) Answer(chunk);
  bytes_read_ += n;
  if (!draining_) {
    recent_.append(chunk);
    if (recent_.size() > kRecentLimit) recent_.erase(0, recent_.size() - kRecentLimit / 2);
  }
  return true;
}

bool PtyPlayer::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Searched before reading, so text that came with an earlier read, or split over two, is still
    // found, even after the program has ended.
    const size_t at = recent_.find(text);
    if (at != std::string::npos) {
      // Output after the match stays for the next call; what came before it is dropped.
      recent_.erase(0, at + text.size());
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !ReadOnce(left)) return false;
  }
}

Clock::time_point PtyPlayer::WaitQuiet(std::chrono::milliseconds quiet) {
  Clock::time_point last = Clock::now();
  for (;;) {
    const long long before = bytes_read_;
    // An unchanged count means a whole `quiet` passed without output, so the result leaves out
    // that final wait.
    if (!ReadOnce(quiet) || bytes_read_ == before) return last;
    last = Clock::now();
  }
}

void PtyPlayer::Drain() {
  // Keeps bulk output out of recent_, so that copying and trimming it does not add to the measured
  // time.
  draining_ = true;
  while (ReadOnce(std::chrono::milliseconds(1000))) {
  }
  draining_ = false;
}

e2e::CpuTimes PtyPlayer::Finish() {
  siginfo_t info{};
  // WNOWAIT leaves the ended child unreaped, so its pid still stands for it when its CPU times are
  // read; the waitpid below then releases it.
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  const e2e::CpuTimes times = e2e::CpuTimesOf(pid_).value_or(e2e::CpuTimes{});
  waitpid(pid_, nullptr, 0);
  // Keeps the destructor from killing a pid that the system may have given to another process.
  pid_ = -1;
  return times;
}

}  // namespace dialmap::bench
