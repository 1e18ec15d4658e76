// The test's side of the probe child: the file in which it logs every byte
// it receives, watched so that a wait wakes as soon as the file grows; the
// FIFO through which it is asked for markers (probe_output.h); and the
// environment that makes a session host run it as the user's shell.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/watched_file.h"

namespace dialmap::e2e {

class ProbeLog {
 public:
  ProbeLog();  // an empty log and a FIFO in a fresh directory
  ~ProbeLog();

  const std::string& path() const { return file_.path(); }
  const std::string& marks_path() const { return marks_path_; }
  // Every byte the probe has received so far.
  std::string Bytes() const { return file_.Bytes(); }
  // Readable when the log has grown since the last Bytes(); for
  // PtySession::WaitUntil.
  int wake_fd() const { return file_.wake_fd(); }

  // Until the probe has received `bytes` (anywhere in the log), the
  // session's output read meanwhile.
  ::testing::AssertionResult WaitForReceived(PtySession& session, std::string_view bytes,
                                             Milliseconds timeout = kDefaultWait) const;
  // Asks for a marker and waits until the session's output shows it: the
  // probe has then done all it had read, and everything written to the
  // terminal before its marker has come (the session host keeps the
  // child's output in order after its own). Keys typed just before may
  // not have reached the probe yet: wait first for a sign that they did.
  ::testing::AssertionResult Mark(PtySession& session, Milliseconds timeout = kDefaultWait) const;
  // Until the probe has written its size marker for that size, from the
  // session's output byte `from` on.
  ::testing::AssertionResult WaitForSize(PtySession& session, size_t from, int rows, int cols,
                                         Milliseconds timeout = kDefaultWait) const;
  // Until `done` holds for the log's bytes, for a probe in a terminal the
  // test does not read (a real terminal's).
  ::testing::AssertionResult WaitFor(const std::function<bool(const std::string&)>& done,
                                     std::string_view what,
                                     Milliseconds timeout = kDefaultWait) const;

 private:
  TempDataDir dir_;
  WatchedFile file_;
  std::string marks_path_;
  int marks_ = -1;  // the FIFO, open for reading too so that a write never fails
};

// SHELL set to the probe, its log, its FIFO and its first commands (one a line),
// for SessionOptions::env.
std::map<std::string, std::optional<std::string>> ProbeEnvironment(
    const std::string& probe_binary, const ProbeLog& log, std::string_view init_commands = {});

}  // namespace dialmap::e2e
