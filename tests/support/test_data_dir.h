// A temporary data directory with the two data files, built byte by byte
// by the test that uses it, and removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/program.h"
#include "support/scratch_dir.h"

namespace dialmap::testing {

class TestDataDir : private ScratchDir {
 public:
  // Full-size files: every prefix unassigned, every city record blank,
  // settings 14, 7, 1, 25.
  TestDataDir();

  const DataPaths& paths() const { return paths_; }
  const std::string& directory() const { return paths_.directory; }

  void SetEntry(int area_index, int prefix, uint8_t city);
  void SetCity(int city_number, std::string_view name);  // padded to 16
  void SetSettings(uint8_t highlight, uint8_t foreground, uint8_t background, uint8_t rows);
  void SetPrefixBytes(std::string bytes) { WriteFile(paths_.prefix_file, bytes); }
  void SetCityBytes(std::string bytes) { WriteFile(paths_.city_file, bytes); }

  std::string PrefixBytes() const { return ReadFile(paths_.prefix_file); }
  std::string CityBytes() const { return ReadFile(paths_.city_file); }

  using ScratchDir::ReadFile;
  using ScratchDir::WriteFile;

 private:
  DataPaths paths_;
};

}  // namespace dialmap::testing
