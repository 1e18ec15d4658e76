#include "e2e/harness/probe_log.h"

namespace dialmap::e2e {

ProbeLog::ProbeLog() : file_(dir_.PathOf("probe.log")) {}

::testing::AssertionResult ProbeLog::WaitForReceived(PtySession& session, std::string_view bytes,
                                                     Milliseconds timeout) const {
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
          {"DIALMAP_PROBE_INIT", std::string(init_commands)}};
}

}  // namespace dialmap::e2e
