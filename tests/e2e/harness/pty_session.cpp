/*
 * Runs a program in a pty without any background thread: its output is read only inside waits and
 * while a write is held up. Pump sleeps in poll(), ReadAvailable appends what came to output_ and
 * feeds it to the emulator, and Reap records the program's end, after which pid_ must not be
 * signalled. Keys and the emulator's own replies both leave through WriteAll, which Together can
 * make collect them instead. The waits repeat these steps until their condition holds or their
 * deadline passes.
 */
#include "e2e/harness/pty_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <utility>

namespace dialmap::e2e {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Output the kernel has not yet moved from the slave to the master side
// arrives within this time of the program's end.
constexpr Milliseconds kLateOutput{20};
// How much of the raw output a failure message shows.
constexpr size_t kDumpedOutputBytes = 600;

// Never negative, because poll() takes a negative timeout as endless. Less than a millisecond
// rounds down to zero, which callers treat as time up.
Milliseconds Left(SteadyClock::time_point deadline) {
  return std::max(Milliseconds(0),
                  std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now()));
}

}  // namespace

std::string Printable(std::string_view bytes) {
  std::string text;
  // As a signed char, a byte from 0x80 up would be negative and count as a control character;
  // unsigned, UTF-8 text passes through unchanged.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      text += "\\e";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

PtySession::PtySession(SessionOptions options) : term_(options.rows, options.cols) {
  // Fed before the reply sink is set and the pty exists, so an answer to a query in these bytes
  // cannot reach the program as input.
  term_.Feed(options.screen_before);
  const SpawnedChild child = SpawnInPty(options);
  master_ = child.master;
  slave_ = child.slave;
  pidfd_ = child.pidfd;
  pid_ = child.pid;
  initial_termios_ = child.modes;
  // The sink keeps `this`, which stays valid because a session can be neither copied nor moved.
  term_.SetReplySink([this](std::string_view bytes) { WriteAll(bytes); });
}

PtySession::~PtySession() {
  // Once reaped, the pid may belong to another process, so only an unreaped child is killed. The
  // blocking waitpid then collects it, leaving no zombie.
  if (!exited()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, pidfd_}) close(fd);
}

void PtySession::Send(std::string_view bytes) { WriteAll(bytes); }

void PtySession::Press(std::initializer_list<KeyPress> keys) {
  for (const KeyPress& key : keys) Press(key);
}

void PtySession::Together(const std::function<void()>& keys) {
  held_input_.emplace();
  keys();
  // The exchange empties held_input_ before WriteAll runs; otherwise WriteAll would append the
  // bytes to the held input again instead of sending them.
  WriteAll(*std::exchange(held_input_, std::nullopt));
}

// The pty takes a few kilobytes at once; while it is full the program may
// itself be blocked writing, so its output is read meanwhile.
void PtySession::WriteAll(std::string_view bytes) {
  if (held_input_) {
    held_input_->append(bytes);
    return;
  }
  const auto deadline = SteadyClock::now() + kDefaultWait;
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    // A full pty (EAGAIN) or an interrupted call is tried again until the deadline; other errors
    // end the loop, and the bytes left over are reported below.
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (Left(deadline) == Milliseconds(0)) break;
    pollfd fds[] = {{master_, POLLIN | POLLOUT, 0}};
    // Short sleeps let the deadline be checked again even if the program neither reads nor writes.
    poll(fds, 1, 10);
    if (fds[0].revents & POLLIN) ReadAvailable();
  }
  // Records a failure without leaving the test function, so the caller runs on.
  if (!bytes.empty()) ADD_FAILURE() << "could not type " << bytes.size() << " bytes\n" << Dump();
}

bool PtySession::ReadAvailable() {
  bool got = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Covers "nothing more for now" as well as end of file and errors; the result tells only
    // whether any bytes came.
    if (n <= 0) return got;
    got = true;
    output_.append(buffer, static_cast<size_t>(n));
    // An escape sequence may be split between two reads, so the emulator has to carry its state
    // from one Feed to the next.
    term_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

void PtySession::Reap() {
  int status = 0;
  // With WNOHANG a child that still runs gives 0, and exit_status_ stays empty.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  exit_status_ = WIFSIGNALED(status) ? ExitStatus::KilledBy(WTERMSIG(status))
                                     : ExitStatus::Exited(WEXITSTATUS(status));
  pollfd fds[] = {{master_, POLLIN, 0}};
  // Each round allows another 20 ms for late output. The ReadAvailable check ends the loop when
  // poll() reports an event that brings no bytes, such as a hangup, which would otherwise spin
  // forever.
  while (poll(fds, 1, static_cast<int>(kLateOutput.count())) > 0 && ReadAvailable()) {
  }
}

void PtySession::Pump(Milliseconds max_wait, int wake_fd) {
  pollfd fds[] = {{master_, POLLIN, 0}, {wake_fd, POLLIN, 0}, {pidfd_, POLLIN, 0}};
  // A pidfd stays readable once its process has ended and would make every later poll() return at
  // once, so it stands last and is left out of the count. A wake_fd of -1 is ignored by poll().
  const nfds_t count = exited() ? 2 : 3;
  // A timeout and an interrupted poll() look alike here; callers loop and check their own
  // deadline.
  if (poll(fds, count, static_cast<int>(max_wait.count())) <= 0) return;
  if (fds[0].revents & POLLIN) ReadAvailable();
  if (count == 3 && (fds[2].revents & POLLIN)) Reap();
}

::testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& done,
                                                 std::string_view what, Milliseconds timeout,
                                                 int wake_fd) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    // Output is read and the condition tested before the program's end is considered, so a program
    // that writes the awaited text and exits at once still passes.
    ReadAvailable();
    if (done()) return ::testing::AssertionSuccess();
    // An ended program writes nothing more: no use waiting.
    if (exited()) {
      return ::testing::AssertionFailure() << "the program ended before " << what << "\n"
                                           << Dump();
    }
    const Milliseconds left = Left(deadline);
    if (left == Milliseconds(0)) break;
    Pump(left, wake_fd);
  }
  return ::testing::AssertionFailure() << "gave up after " << timeout.count()
                                       << " ms waiting for " << what << "\n"
                                       << Dump();
}

::testing::AssertionResult PtySession::WaitFor(
    const std::function<bool(const TerminalEmulator&)>& done, std::string_view what,
    Milliseconds timeout) {
  return WaitUntil([&] { return done(term_); }, what, timeout);
}

::testing::AssertionResult PtySession::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitFor([&](const TerminalEmulator& t) { return t.Contains(text); },
                 "the text \"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult PtySession::WaitForRow(int row, std::string_view text,
                                                  Milliseconds timeout) {
  std::ostringstream what;
  what << "row " << row << " to read \"" << text << "\"";
  return WaitFor([&](const TerminalEmulator& t) { return t.RowText(row) == text; }, what.str(),
                 timeout);
}

::testing::AssertionResult PtySession::WaitForExit(Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  // Pumping goes on reading output here, as a program blocked on a full pty could never reach its
  // end.
  while (!exited()) {
    const Milliseconds left = Left(deadline);
    if (left == Milliseconds(0)) {
      return ::testing::AssertionFailure() << "the program still runs after " << timeout.count()
                                           << " ms\n"
                                           << Dump();
    }
    Pump(left);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtySession::WaitQuiet(Milliseconds quiet, Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  // Silence is counted from the call, not from the last output before it, so success takes at
  // least `quiet`. With 200 ms, output at 150 ms puts it off to 350 ms.
  auto last_output = SteadyClock::now();
  for (;;) {
    const size_t before = output_.size();
    const Milliseconds left = Left(deadline);
    const Milliseconds still_quiet = quiet - std::chrono::duration_cast<Milliseconds>(
                                                 SteadyClock::now() - last_output);
    if (still_quiet <= Milliseconds(0)) return ::testing::AssertionSuccess();
    if (left == Milliseconds(0)) break;
    // Sleeps to whichever comes first, the deadline or the end of the quiet span; output wakes it
    // earlier.
    Pump(std::min(left, still_quiet));
    if (output_.size() != before) last_output = SteadyClock::now();
  }
  return ::testing::AssertionFailure() << "the program kept writing for " << timeout.count()
                                       << " ms\n"
                                       << Dump();
}

void PtySession::Resize(int rows, int cols) {
  // The emulator changes first, so whatever the program draws in answer to SIGWINCH is interpreted
  // at the new size.
  term_.SetSize(rows, cols);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal) {
  // Does nothing after the end, since the pid may have been reused by then.
  if (!exited()) kill(pid_, signal);
}

termios PtySession::CurrentTermios() const {
  termios settings{};
  tcgetattr(slave_, &settings);
  return settings;
}

std::string PtySession::Dump() const {
  std::ostringstream out;
  out << term_.Dump();
  if (exited()) {
    out << "the program ended: ";
    PrintTo(exit_status(), &out);
    out << "\n";
  } else {
    out << "the program (pid " << pid_ << ") is running\n";
  }
  // The min keeps the subtraction from wrapping below zero: 100 bytes are shown whole, while of
  // 1000 the last 600 are shown, from offset 400.
  const std::string_view tail =
      std::string_view(output_).substr(output_.size() - std::min(output_.size(), kDumpedOutputBytes));
  out << "its last " << tail.size() << " of " << output_.size()
      << " bytes written: " << Printable(tail) << "\n";
  return out.str();
}

}  // namespace dialmap::e2e
