/*
 * Finds the directory the data files are looked for in, and words the hint shown when one is
 * missing. ReadDataPlaces takes the environment and the current directory, DataPlacesFrom makes
 * directory paths of them, and ChooseDataDirectory picks one. The paths end with "/" because file
 * names are appended to them as they stand.
 */
#include "data/data_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "data/data_layout.h"
#include "platform/files.h"


namespace dialmap {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

std::string AsDirectory(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Present under either spelling, whatever it is (a directory named so
// counts: it is reported later as what it is).
bool Holds(const std::string& directory, const char* name, const char* upper_name) {
  return PathExists(directory + name) || PathExists(directory + upper_name);
}

bool HoldsEither(const std::string& directory) {
  return Holds(directory, kPrefixFileName, kPrefixFileNameUpper) ||
         Holds(directory, kCityFileName, kCityFileNameUpper);
}

}  // namespace

DataPlaces DataPlacesFrom(const std::string& current, const char* dialmap_data,
                          const char* xdg_data_home, const char* home) {
  DataPlaces places{current, std::nullopt, std::nullopt};
  if (IsSet(dialmap_data)) {
    const std::string named = dialmap_data;
    // With the current directory "/home/u/", "data" gives "/home/u/data/", while "/srv/data" gives
    // "/srv/data/".
    places.named = AsDirectory(named.front() == '/' ? named : current + named);
  }
  // A relative XDG_DATA_HOME falls through to HOME, just as an unset one does.
  if (IsSet(xdg_data_home) && xdg_data_home[0] == '/') {
    places.user = AsDirectory(xdg_data_home) + "dialmap/";
  } else if (IsSet(home)) {
    places.user = AsDirectory(home) + ".local/share/dialmap/";
  }
  return places;
}

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) break;
    // ERANGE means the buffer is too small: it doubles from 4096 bytes, the last try being 2 MiB.
    // Another error gives up at once.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return AsDirectory(buffer.data());
}

std::optional<DataPlaces> ReadDataPlaces() {
  const std::optional<std::string> current = CurrentDirectory();
  if (!current) return std::nullopt;
  return DataPlacesFrom(*current, getenv("DIALMAP_DATA"), getenv("XDG_DATA_HOME"), getenv("HOME"));
}

DataDirectory ChooseDataDirectory(const DataPlaces& places) {
  // A named directory wins without a look at what it holds: a file missing there is reported, and
  // the current directory is not tried.
  if (const auto& named = places.named) {
    return {*named, "Looked in " + *named + " (named by DIALMAP_DATA); run dialmap-data init " +
                        *named + " to put the sample data there."};
  }
  const std::string& current = places.current;
  // The hint is shown only when a file is missing, so finding one here means the other is the
  // missing one.
  if (HoldsEither(current)) return {current, "Looked in " + current + ", which holds only the other one."};
  std::string looked_in = "Looked in " + current +
                          "; dialmap-data init puts the sample data there, or set DIALMAP_DATA to a "
                          "directory that holds them";
  if (places.user) looked_in += " (dialmap-data init --user fills " + *places.user + ")";
  return {current, looked_in + "."};
}

}  // namespace dialmap
