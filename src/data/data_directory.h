// Where the data files are: the one rule that every program of the package
// (the batch run, the menu, the resident copy, dialmap-data query) follows.
//
//   1. DIALMAP_DATA, when set and not empty, names the data directory (the
//      user asked for it);
//   2. otherwise the current directory, whose missing file is reported.
//
// The user's data directory ($XDG_DATA_HOME/dialmap, by default
// ~/.local/share/dialmap) is never taken on its own: a program started
// away from its files ends with the missing-file message. It is where
// `dialmap-data init --user` puts the sample, and the message after a
// missing file names it as a place for DIALMAP_DATA to point to.
//
// The environment is read once, at a program's start (ReadDataPlaces);
// the rest works on the values it gave.
#pragma once

#include <optional>
#include <string>

namespace dialmap {

// The places a data directory can be. Every path is absolute and ends
// with "/".
struct DataPlaces {
  std::string current;
  std::optional<std::string> named;  // DIALMAP_DATA
  std::optional<std::string> user;   // $XDG_DATA_HOME/dialmap; none without a home
};

// From the variables' values (null when unset) and the current directory
// (absolute, ending with "/"). A relative DIALMAP_DATA is taken from the
// current directory; a relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules have it.
DataPlaces DataPlacesFrom(const std::string& current, const char* dialmap_data,
                          const char* xdg_data_home, const char* home);

// The current directory with a trailing "/", or nullopt (errno set).
std::optional<std::string> CurrentDirectory();

// DIALMAP_DATA, XDG_DATA_HOME, HOME and the current directory; nullopt
// when the current directory cannot be read (errno set).
std::optional<DataPlaces> ReadDataPlaces();

struct DataDirectory {
  std::string path;  // ends with "/"
  // Said after the message of a missing data file: the place looked in,
  // and how to put the sample data there or name the directory.
  std::string looked_in;
};

DataDirectory ChooseDataDirectory(const DataPlaces& places);

}  // namespace dialmap
