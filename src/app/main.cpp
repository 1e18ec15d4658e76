// The dialmap program: --help and --version, or start-up, then one of the
// three roads. The exit status is 0 for a run that ended as it should
// (words that cannot be answered included), 1 when a data file is
// missing or cannot be read, the output cannot be written or the road
// cannot run here; /R ends with the status of its session's shell.
// app/roads.h has every way out.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/back_end.h"
#include "app/help.h"
#include "app/roads.h"
#include "app/startup.h"
#include "data/data_directory.h"
#include "platform/system/standard_descriptors.h"
#include "platform/system/write_all.h"
#include "platform/terminal/terminal_signal.h"

namespace {

struct Outcome {
  int status = 0;
  std::optional<int> signal;
  std::string error;
};

// The back end lives only inside: by the time the caller reports an error
// or re-raises a signal, the terminal has been given back.
Outcome Run(int argc, char** argv, const dialmap::DataDirectory& directory) {
  using namespace dialmap;
  Outcome outcome;
  try {
    const std::string tail = CommandTail(argc, argv);
    const bool resident = ChooseRoad(NormalizeCommandLine(tail)) == Road::kResident;
    auto back_end = resident ? MakeResidentBackEnd(directory.path) : MakeBackEnd(directory.path);
    Program program(back_end->platform());
    outcome.status = StartUp(program, tail, directory) ? RunRoad(program, *back_end) : 1;
  } catch (const TerminalSignal& s) {
    outcome.signal = s.signal;
  } catch (const std::exception& e) {
    outcome.status = 1;
    outcome.error = e.what();
  }
  return outcome;
}

int PrintInformation(const std::string& text) {
  if (const int error = dialmap::WriteAll(STDOUT_FILENO, text); error != 0) {
    std::fprintf(stderr, "dialmap: cannot write the output: %s\n", std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  dialmap::OpenClosedStandardDescriptors();
  // A write past the file size limit (ulimit -f) fails with EFBIG and is
  // reported as any other failed write, instead of ending the program with
  // the terminal still in its modes. The programs we start get it back.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const auto information = dialmap::InformationRequested(argc, argv)) {
    return PrintInformation(*information);
  }
  const auto places = dialmap::ReadDataPlaces();
  if (!places) {
    std::fprintf(stderr, "dialmap: cannot read the current directory: %s\n", std::strerror(errno));
    return 1;
  }
  const Outcome outcome = Run(argc, argv, dialmap::ChooseDataDirectory(*places));
  if (outcome.signal) dialmap::EndWithSignal(*outcome.signal);
  if (!outcome.error.empty()) std::fprintf(stderr, "dialmap: %s\n", outcome.error.c_str());
  return outcome.status;
}
