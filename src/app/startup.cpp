/*
 * Turns the arguments into one command line, picks the road from it and prepares the Program that
 * the road runs on. ChooseRoad compares the text exactly, so it needs the output of
 * NormalizeCommandLine. StartUp locates both data files before it loads the settings, because
 * those are read from the prefix file.
 */
#include "app/startup.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "platform/files.h"
#include "text/cp437.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// The lower-case name, or the all-capitals one of files from old disks.
std::optional<std::string> FindDataFile(const std::string& directory, const char* name,
                                        const char* upper_name) {
  // The lower-case name wins when both exist. The directory is joined as it stands, so it must end
  // with "/".
  for (const char* candidate : {name, upper_name}) {
    std::string path = directory + candidate;
    if (IsRegularFile(path)) return path;
  }
  return std::nullopt;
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

// "/r" has become "/R" by now and is resident, while "/R 818" is not equal to it and runs as a
// batch.
Road ChooseRoad(std::string_view command_line) {
  if (command_line == "/R") return Road::kResident;
  if (command_line.empty()) return Road::kMenu;
  return Road::kBatch;
}

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) break;
    // ERANGE means the path did not fit, so the buffer doubles from 4096 bytes; the last attempt
    // is made with 2097152.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  std::string directory(buffer.data());
  // The root directory is already "/" and must not become "//".
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

bool CheckDataFiles(Program& p, const std::string& directory) {
  p.data.directory = directory;
  auto city = FindDataFile(directory, kCityFileName, kCityFileNameUpper);
  if (!city) {
    p.platform.console.WriteErrorLine("The file DMCITY.DAT must be in the current directory!");
    return false;
  }
  auto prefix = FindDataFile(directory, kPrefixFileName, kPrefixFileNameUpper);
  if (!prefix) {
    p.platform.console.WriteErrorLine("The file DIALMAP.DAT must be in the current directory!");
    return false;
  }
  // Stored only once both files are found, so a failed check leaves the two paths as they were.
  p.data.city_file = *city;
  p.data.prefix_file = *prefix;
  return true;
}

bool StartUp(Program& p, std::string_view tail, const std::string& directory) {
  p.home_city = kHomeCity;
  p.command_line = NormalizeCommandLine(tail);
  if (!CheckDataFiles(p, directory)) return false;
  p.settings = LoadSettings(p.data);
  return true;
}

}  // namespace dialmap
