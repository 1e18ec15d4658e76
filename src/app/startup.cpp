/*
 * Turns the arguments into one code page 437 line, picks the road from it and fills the program's
 * values before the road runs. StartUp keeps an order: the command line, then the file paths, then
 * the settings, which are read through the paths just found. The first data file that fails its
 * check stops the start, with the message already written.
 */
#include "app/startup.h"

#include <optional>
#include <utility>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "platform/files.h"
#include "text/cp437.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

struct DataFile {
  const char* name;
  const char* upper_name;  // as on files copied from old disks
  const char* missing_message;
  // The member of DataPaths that the check fills, so that one loop serves both files.
  std::string DataPaths::*path;
};

const DataFile kDataFiles[] = {
    {kCityFileName, kCityFileNameUpper, "The file DMCITY.DAT must be in the current directory!",
     &DataPaths::city_file},
    {kPrefixFileName, kPrefixFileNameUpper,
     "The file DIALMAP.DAT must be in the current directory!", &DataPaths::prefix_file},
};

struct FoundFile {
  std::string path;
  std::string problem;  // empty: it can be read
};

// The first spelling that can be read; else the first there is, with what
// is wrong with it.
std::optional<FoundFile> FindDataFile(const std::string& directory, const DataFile& file,
                                      FileCalls& calls) {
  // A lower-case file that cannot be read gives way to a readable upper-case one; it is kept only
  // to report its problem when neither can be read.
  std::optional<FoundFile> first;
  for (const char* candidate : {file.name, file.upper_name}) {
    std::string path = directory + candidate;
    if (!PathExists(path)) continue;
    std::string problem = UnreadableReason(path, calls);
    if (problem.empty()) return FoundFile{std::move(path), {}};
    if (!first) first = FoundFile{std::move(path), std::move(problem)};
  }
  return first;
}

}  // namespace

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += Utf8ToCp437(argv[i]);
  }
  return tail;
}

std::string NormalizeCommandLine(std::string_view tail) { return UpperCase(TrimLeft(tail)); }

// Takes a normalized line: "/r" arrives as "/R" and is resident, while "/R 818" is a batch run
// that answers both words.
Road ChooseRoad(std::string_view command_line) {
  if (command_line == "/R") return Road::kResident;
  if (command_line.empty()) return Road::kMenu;
  return Road::kBatch;
}

bool CheckDataFiles(Program& p, const DataDirectory& directory) {
  Console& console = p.platform.console;
  p.data.directory = directory.path;
  for (const DataFile& file : kDataFiles) {
    const std::optional<FoundFile> found = FindDataFile(directory.path, file, *p.data.calls);
    // A directory or device of the file's name is no data file: the
    // missing file's message, then what stands there instead.
    if (!found || !IsRegularFile(found->path)) {
      console.WriteErrorLine(file.missing_message);
      if (found) {
        console.WriteErrorLine("dialmap: " + found->path + ": " + found->problem);
      } else if (!directory.looked_in.empty()) {
        console.WriteErrorLine(directory.looked_in);
      }
      return false;
    }
    if (!found->problem.empty()) {
      // FileUnreadable is built only for its text; nothing is thrown, and the caller gets false.
      console.WriteErrorLine(std::string("dialmap: ") +
                             FileUnreadable(found->path, found->problem).what());
      return false;
    }
    p.data.*file.path = found->path;
  }
  return true;
}

bool StartUp(Program& p, std::string_view tail, const DataDirectory& directory) {
  p.home_city = kHomeCity;
  // main chose the back end from the same tail, normalized the same way, so the choice RunRoad
  // makes from this value agrees with it.
  p.command_line = NormalizeCommandLine(tail);
  if (!CheckDataFiles(p, directory)) return false;
  p.settings = LoadSettings(p.data);
  return true;
}

}  // namespace dialmap
