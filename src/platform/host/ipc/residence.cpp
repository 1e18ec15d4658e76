/*
 * Takes the state file and the query socket together or not at all, and gives them up in reverse
 * order.
 */
#include "platform/host/ipc/residence.h"

#include <unistd.h>

#include <ctime>
#include <system_error>

namespace dialmap {

std::unique_ptr<Residence> Residence::Take(const std::string& state_path, const std::string& tty,
                                           const std::string& version, std::string& error) {
  const std::optional<std::string> directory = PrivateSocketDirectory(error);
  if (!directory) {
    error = "no private directory for the query socket: " + error;
    return nullptr;
  }
  const std::string socket_path = *directory + std::to_string(getpid()) + ".sock";
  const StateRecord record{getpid(), getuid(), tty, socket_path,
                           static_cast<long long>(std::time(nullptr)), version};
  std::unique_ptr<StateFile> state = StateFile::Acquire(state_path, record, error);
  // The lock comes before any socket work, so a copy refused here has removed and bound nothing.
  if (!state) return nullptr;
  RemoveDeadSockets(*directory);
  try {
    // If this throws, `state` goes out of scope and its destructor removes the state file again.
    auto listener = std::make_unique<QueryListener>(socket_path);
    return std::unique_ptr<Residence>(new Residence(std::move(state), std::move(listener)));
  } catch (const std::system_error& e) {
    error = std::string("cannot listen for queries: ") + e.what();
    return nullptr;
  }
}

Residence::~Residence() {
  // The socket goes while the state file is still locked, so no successor can take over while this
  // one still listens.
  listener_.reset();
  state_.reset();
}

}  // namespace dialmap
