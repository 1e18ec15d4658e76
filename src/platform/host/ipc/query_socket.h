// The installation query between copies: a Unix socket in a private
// per-user directory, named to the session's programs by DIALMAP_SOCK.
// Both ends check that the peer runs under our own user (SO_PEERCRED).
// The querying copy sends the query registers and waits at most a bounded
// time; the resident copy answers with its registers and the console text
// it wrote while answering, which the querying copy prints in order. Any
// failure on the querying side (no such socket, a directory others can
// enter, a foreign peer, a timeout, a malformed answer) means "no resident
// copy". The bytes on the wire: query_wire.h.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/util/unique_fd.h"
#include "platform/resident_services.h"
#include "platform/system/leftover_files.h"

namespace dialmap {

inline constexpr const char* kSocketVariable = "DIALMAP_SOCK";
inline constexpr std::chrono::milliseconds kQueryTimeout{2000};

// $XDG_RUNTIME_DIR/dialmap/ when that variable names a directory, else
// /tmp/dialmap-<uid>/; made with mode 0700 when missing. nullopt (and the
// reason in `error`) unless it is a directory, not a link, owned by us,
// with no group or other permissions.
std::optional<std::string> PrivateSocketDirectory(std::string& error);
// The same test for an existing directory.
bool IsPrivateDirectory(const std::string& directory, std::string& error);

// Removes from our private `directory` the sockets that hosts killed
// without their clean-up left there: a <pid>.sock of ours whose process is
// gone and on which nobody listens. Anything else stays.
void RemoveDeadSockets(const std::string& directory);

// One querying copy, connected; the host answers it once.
class PendingQuery {
 public:
  PendingQuery(UniqueFd fd, Registers query) : fd_(std::move(fd)), query_(query) {}
  PendingQuery(PendingQuery&&) noexcept = default;
  PendingQuery& operator=(PendingQuery&&) = delete;
  PendingQuery(const PendingQuery&) = delete;

  Registers query() const { return query_; }
  // Best effort: a copy that went away gets nothing.
  void Answer(Registers answer, std::string_view console_text);

 private:
  UniqueFd fd_;
  Registers query_;
};

class QueryListener {
 public:
  // Binds and listens at `path` (mode 0600); a dead socket of ours left
  // there (nobody listens) is replaced. Throws std::system_error.
  explicit QueryListener(std::string path);
  // Closes and removes the socket; a fatal signal's handler removes it
  // too (leftover_files.h).
  ~QueryListener();
  QueryListener(const QueryListener&) = delete;
  QueryListener& operator=(const QueryListener&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  // A waiting connection from our own user, its query not yet read
  // (waiting_queries.h reads it); invalid when there is none, or it was
  // refused and closed. Never blocks.
  UniqueFd Accept();
  // Stops listening and removes the socket (uninstall); fd() becomes -1.
  void Close();

 private:
  UniqueFd fd_;
  std::string path_;
  LeftoverFile leftover_;
};

struct QueryReply {
  Registers answer;
  std::string console_text;
};

// The querying copy's side.
std::optional<QueryReply> AskResident(const std::string& path, Registers query,
                                      std::chrono::milliseconds timeout = kQueryTimeout);

}  // namespace dialmap
