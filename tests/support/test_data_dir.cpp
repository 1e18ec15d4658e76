#include "support/test_data_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/data_layout.h"

namespace dialmap::testing {

TestDataDir::TestDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dialmap-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  paths_.directory = pattern + "/";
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

TestDataDir::~TestDataDir() {
  std::error_code ignored;
  std::filesystem::permissions(paths_.directory, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(paths_.directory, ignored);
}

void TestDataDir::SetEntry(int area_index, int prefix, uint8_t city) {
  std::string bytes = PrefixBytes();
  bytes.at(static_cast<size_t>(PrefixEntryOffset(area_index, prefix))) = static_cast<char>(city);
  WriteFile(paths_.prefix_file, bytes);
}

void TestDataDir::SetCity(int city_number, std::string_view name) {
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

std::string TestDataDir::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TestDataDir::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace dialmap::testing
