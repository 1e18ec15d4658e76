/*
 * Keeps an empty log file under an inotify watch and lets tests wait on its contents. Bytes drains
 * the watch and rereads the whole file, and both waits call it for each check, so the watch
 * becomes readable again only for writes after that drain. WaitForReceived sleeps in the session's
 * own loop, while WaitFor polls the watch alone.
 */
#include "e2e/harness/probe_log.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace dialmap::e2e {

ProbeLog::ProbeLog() : path_(dir_.PathOf("probe.log")) {
  // The file has to exist before inotify_add_watch can watch its path.
  dir_.WriteFile("probe.log", "");
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0 || inotify_add_watch(watch_, path_.c_str(), IN_MODIFY) < 0) {
    throw std::runtime_error("cannot watch " + path_);
  }
}

ProbeLog::~ProbeLog() { close(watch_); }

std::string ProbeLog::Bytes() const {
  char events[4096];
  // Events are drained before the file is read. In the other order, a write between the two steps
  // would lose its wake-up although its bytes were not returned.
  while (read(watch_, events, sizeof events) > 0) {
  }
  return dir_.ReadFile("probe.log");
}

::testing::AssertionResult ProbeLog::WaitForReceived(PtySession& session, std::string_view bytes,
                                                     Milliseconds timeout) const {
  auto result = session.WaitUntil(
      [&] { return Bytes().find(bytes) != std::string::npos; },
      "the probe to receive \"" + Printable(bytes) + "\"", timeout, watch_);
  if (!result) result << "the probe received: " << Printable(Bytes()) << "\n";
  return result;
}

::testing::AssertionResult ProbeLog::WaitFor(const std::function<bool(const std::string&)>& done,
                                             std::string_view what, Milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string bytes = Bytes();
    if (done(bytes)) return ::testing::AssertionSuccess();
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
    pollfd fds[] = {{watch_, POLLIN, 0}};
    // Only a timeout gives up here; a poll cut short by a signal returns -1 and the loop checks
    // again with the time left.
    if (left.count() <= 0 || poll(fds, 1, static_cast<int>(left.count())) == 0) {
      return ::testing::AssertionFailure() << "gave up after " << timeout.count()
                                           << " ms waiting for " << what
                                           << "; the probe received: " << Printable(bytes);
    }
  }
}

std::map<std::string, std::optional<std::string>> ProbeEnvironment(
    const std::string& probe_binary, const ProbeLog& log, std::string_view init_commands) {
  return {{"SHELL", probe_binary},
          {"DIALMAP_PROBE_LOG", log.path()},
          {"DIALMAP_PROBE_INIT", std::string(init_commands)}};
}

}  // namespace dialmap::e2e
