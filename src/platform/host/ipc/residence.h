// What makes this copy the resident one: the state file (under the swap
// file's name, state_file.h) and the query socket (query_socket.h) in the
// private directory, named <pid>.sock. Taken before the banner, so that a
// copy that cannot have them is refused with the terminal as it was;
// given up at uninstall, and with the host: the socket removed, then the
// state file.
#pragma once

#include <memory>
#include <string>

#include "platform/host/ipc/query_socket.h"
#include "platform/host/ipc/state_file.h"

namespace dialmap {

class Residence {
 public:
  // nullptr, and the reason in `error`, when either cannot be had. Sockets
  // that killed hosts left behind go first.
  static std::unique_ptr<Residence> Take(const std::string& state_path, const std::string& tty,
                                         const std::string& version, std::string& error);
  ~Residence();
  Residence(const Residence&) = delete;
  Residence& operator=(const Residence&) = delete;

  QueryListener& listener() { return *listener_; }

 private:
  Residence(std::unique_ptr<StateFile> state, std::unique_ptr<QueryListener> listener)
      : state_(std::move(state)), listener_(std::move(listener)) {}

  std::unique_ptr<StateFile> state_;
  std::unique_ptr<QueryListener> listener_;
};

}  // namespace dialmap
