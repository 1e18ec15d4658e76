#include "platform/host/state_file.h"

// Not built yet.
namespace dialmap {

std::unique_ptr<StateFile> StateFile::Acquire(const std::string&, const StateRecord&,
                                              std::string& error) {
  error = "not built yet";
  return nullptr;
}
StateFile::~StateFile() = default;
void StateFile::Remove() { removed_ = true; }

}  // namespace dialmap
