/*
 * Asks the probe for markers by writing a byte into a FIFO, then looks for the answer in the
 * session's output; what the probe received is read back from its log file. Waits that are given a
 * session go through its WaitUntil, so the program's output is drained meanwhile. WaitFor has no
 * session and sleeps on the log file itself. ProbeEnvironment passes both paths on, so the log
 * object has to exist before the session starts.
 */
#include "e2e/harness/probe_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "e2e/harness/probe_output.h"

namespace dialmap::e2e {
namespace {

// Until the session's output from byte `from` on holds `bytes`.
::testing::AssertionResult WaitForOutput(PtySession& session, size_t from,
                                         const std::string& bytes, Milliseconds timeout) {
  return session.WaitUntil(
      [&] { return session.output().find(bytes, from) != std::string::npos; },
      "the probe's " + Printable(bytes), timeout);
}

}  // namespace

ProbeLog::ProbeLog() : file_(dir_.PathOf("probe.log")), marks_path_(dir_.PathOf("marks")) {
  if (mkfifo(marks_path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + marks_path_);
  // On Linux, O_RDWR opens a FIFO at once even with no process at the other end; O_WRONLY with
  // O_NONBLOCK would fail until a reader came.
  marks_ = open(marks_path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (marks_ < 0) throw std::runtime_error("open " + marks_path_);
}

ProbeLog::~ProbeLog() { close(marks_); }

::testing::AssertionResult ProbeLog::Mark(PtySession& session, Milliseconds timeout) const {
  // Markers already read into the output lie before this offset, so they cannot satisfy the wait.
  const size_t from = session.output().size();
  const char request = 'm';
  // A full FIFO makes this nonblocking write fail at once instead of hanging the test.
  if (write(marks_, &request, 1) != 1) {
    return ::testing::AssertionFailure() << "no room in " << marks_path_;
  }
  return WaitForOutput(session, from, probe::Marker(), timeout);
}

::testing::AssertionResult ProbeLog::WaitForSize(PtySession& session, size_t from, int rows,
                                                 int cols, Milliseconds timeout) const {
  return WaitForOutput(session, from, probe::SizeMarker(rows, cols), timeout);
}

::testing::AssertionResult ProbeLog::WaitForReceived(PtySession& session, std::string_view bytes,
                                                     Milliseconds timeout) const {
  // The log can grow without any terminal output, so its descriptor is polled too.
  auto result = session.WaitUntil(
      [&] { return Bytes().find(bytes) != std::string::npos; },
      "the probe to receive \"" + Printable(bytes) + "\"", timeout, wake_fd());
  if (!result) result << "the probe received: " << Printable(Bytes()) << "\n";
  return result;
}

::testing::AssertionResult ProbeLog::WaitFor(const std::function<bool(const std::string&)>& done,
                                             std::string_view what, Milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // One snapshot serves both the check and the failure message, and it is tested before the
    // deadline, so even a zero timeout gets one check.
    const std::string bytes = Bytes();
    if (done(bytes)) return ::testing::AssertionSuccess();
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return ::testing::AssertionFailure() << "gave up after " << timeout.count()
                                           << " ms waiting for " << what
                                           << "; the probe received: " << Printable(bytes);
    }
    file_.AwaitChange(left);
  }
}

std::map<std::string, std::optional<std::string>> ProbeEnvironment(
    const std::string& probe_binary, const ProbeLog& log, std::string_view init_commands) {
  return {{"SHELL", probe_binary},
          {"DIALMAP_PROBE_LOG", log.path()},
          {"DIALMAP_PROBE_MARKS", log.marks_path()},
          {"DIALMAP_PROBE_INIT", std::string(init_commands)}};
}

}  // namespace dialmap::e2e
