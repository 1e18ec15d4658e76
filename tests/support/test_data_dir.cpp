/*
 * Builds a full-size prefix file and city file in a scratch directory. SetEntry, SetCity and
 * SetSettings each read a whole file, replace bytes at the offset the data layout gives and write
 * it back, so earlier changes survive and the size stays the same.
 */
#include "support/test_data_dir.h"

#include <filesystem>

#include "data/data_layout.h"

namespace dialmap::testing {

TestDataDir::TestDataDir()
    : ScratchDir((std::filesystem::temp_directory_path() / "dialmap-test-XXXXXX").string()) {
  // The file names are appended as plain text, so the directory needs its closing slash.
  paths_.directory = path() + "/";
  paths_.prefix_file = paths_.directory + kPrefixFileName;
  paths_.city_file = paths_.directory + kCityFileName;
  std::string prefix(kPrefixFileSize, '\0');
  prefix[kSettingsOffset + 0] = 14;
  prefix[kSettingsOffset + 1] = 7;
  prefix[kSettingsOffset + 2] = 1;
  prefix[kSettingsOffset + 3] = 25;
  WriteFile(paths_.prefix_file, prefix);
  WriteFile(paths_.city_file, std::string(kCityFileSize, ' '));
}

void TestDataDir::SetEntry(int area_index, int prefix, uint8_t city) {
  std::string bytes = PrefixBytes();
  // An offset outside the file makes at() throw instead of damaging the data.
  bytes.at(static_cast<size_t>(PrefixEntryOffset(area_index, prefix))) = static_cast<char>(city);
  WriteFile(paths_.prefix_file, bytes);
}

void TestDataDir::SetCity(int city_number, std::string_view name) {
  // Cut or padded to exactly one record, the name cannot shift the records behind it.
  std::string record(name.substr(0, kCityRecordSize));
  record.resize(kCityRecordSize, ' ');
  std::string bytes = CityBytes();
  bytes.replace(static_cast<size_t>(CityRecordOffset(city_number)), kCityRecordSize, record);
  WriteFile(paths_.city_file, bytes);
}

void TestDataDir::SetSettings(uint8_t highlight, uint8_t foreground, uint8_t background,
                              uint8_t rows) {
  std::string bytes = PrefixBytes();
  bytes.replace(kSettingsOffset, 4,
                std::string{static_cast<char>(highlight), static_cast<char>(foreground),
                            static_cast<char>(background), static_cast<char>(rows)});
  WriteFile(paths_.prefix_file, bytes);
}

}  // namespace dialmap::testing
