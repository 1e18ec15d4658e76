// The program-wide values, in one place, handed to every operation: set at
// start-up, the display settings loaded from the prefix table file, the
// output pane position, the menu attributes and the saved screen. It refers
// to the platform it runs on; there are no other globals.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"

namespace dialmap {

class DataTables;

// The city every call zone is seen from.
constexpr const char* kHomeCity = "VAN NUYS";

struct DataPaths {
  std::string directory;  // ends with "/"
  std::string prefix_file;
  std::string city_file;
  FileCalls* calls = &SystemFileCalls();  // a test's own, to make them fail
};

struct DisplaySettings {
  int16_t highlight = 14;
  int16_t foreground = 7;
  int16_t background = 1;
  int16_t rows = 25;
};

struct PanePosition {
  int16_t row = 1;
  int16_t col = 1;
};

struct SavedScreen {
  VideoMemory::SavedBlock cells{};
  int16_t cursor_col = 1;
  int16_t cursor_row = 1;
  bool cursor_visible = true;
};

struct Program {
  explicit Program(Platform& p) : platform(p) {}

  Platform& platform;
  std::string home_city = kHomeCity;
  std::string command_line;  // leading blanks removed, upper-cased
  DataPaths data;
  DisplaySettings settings;
  PanePosition pane;
  uint8_t normal_attribute = 0x17;
  uint8_t highlight_attribute = 0x1E;
  SavedScreen saved;
  // Set while a run keeps the data files open (the batch run); otherwise
  // every operation opens them itself.
  const DataTables* held_tables = nullptr;
  // A data file could not be read, and the screen said so: a batch run
  // then ends with status 1.
  bool read_failed = false;

  bool resident() const { return command_line == "/R"; }
  VideoMemory& video() { return platform.video; }
};

}  // namespace dialmap
