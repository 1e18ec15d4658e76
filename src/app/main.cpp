// The dialmap program: start-up, then one of the three roads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/back_end.h"
#include "app/roads.h"
#include "app/startup.h"
#include "platform/system/standard_descriptors.h"
#include "platform/terminal/terminal_signal.h"

namespace {

struct Outcome {
  int status = 0;
  std::optional<int> signal;
  std::string error;
};

// The back end lives only inside: by the time the caller reports an error
// or re-raises a signal, the terminal has been given back.
Outcome Run(int argc, char** argv, const std::string& directory) {
  using namespace dialmap;
  Outcome outcome;
  try {
    const std::string tail = CommandTail(argc, argv);
    const bool resident = ChooseRoad(NormalizeCommandLine(tail)) == Road::kResident;
    auto back_end = resident ? MakeResidentBackEnd(directory) : MakeBackEnd(directory);
    Program program(back_end->platform());
    if (StartUp(program, tail, directory)) {
      outcome.status = RunRoad(program, *back_end);
    }
  } catch (const TerminalSignal& s) {
    outcome.signal = s.signal;
  } catch (const std::exception& e) {
    outcome.status = 1;
    outcome.error = e.what();
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  dialmap::OpenClosedStandardDescriptors();
  const auto directory = dialmap::CurrentDirectory();
  if (!directory) {
    std::fprintf(stderr, "dialmap: cannot read the current directory: %s\n", std::strerror(errno));
    return 1;
  }
  const Outcome outcome = Run(argc, argv, *directory);
  if (outcome.signal) dialmap::EndWithSignal(*outcome.signal);
  if (!outcome.error.empty()) std::fprintf(stderr, "dialmap: %s\n", outcome.error.c_str());
  return outcome.status;
}
