// The byte layout of the two data files. No header, no record count:
// the layout is these constants.
//
// dialmap.dat (prefix table, 6404 bytes): eight blocks of 800 bytes, one per
// served area code in area code table order; the byte of prefix p (201..999)
// lies at block offset p - 201 and holds a city number (0 = unassigned). The
// 800th byte of a block belongs to no prefix and is never touched. Then the
// settings block: highlight, foreground, background colour, screen rows.
//
// dmcity.dat (city table, 3248 bytes): 203 records of 16 code page 437
// characters, blank padded; record n (1..203) at (n - 1) * 16.
#pragma once

#include <cstdint>

namespace dialmap {

constexpr const char* kPrefixFileName = "dialmap.dat";
constexpr const char* kCityFileName = "dmcity.dat";
// Spellings found on files copied from old disks.
constexpr const char* kPrefixFileNameUpper = "DIALMAP.DAT";
constexpr const char* kCityFileNameUpper = "DMCITY.DAT";
// Every name a data file goes by.
constexpr const char* kDataFileNames[] = {kPrefixFileName, kPrefixFileNameUpper, kCityFileName,
                                          kCityFileNameUpper};

constexpr int kAreaCodeCount = 8;
constexpr int kBlockSize = 800;
constexpr int kFirstPrefix = 201;
constexpr int kLastPrefix = 999;
constexpr int kPrefixCount = kLastPrefix - kFirstPrefix + 1;  // 799
constexpr int32_t kSettingsOffset = kAreaCodeCount * kBlockSize;  // 6400
constexpr int32_t kHighlightOffset = kSettingsOffset;
constexpr int32_t kScreenRowsOffset = kSettingsOffset + 3;
constexpr int32_t kPrefixFileSize = kSettingsOffset + 4;  // 6404

constexpr int kCityCount = 203;
constexpr int kCityRecordSize = 16;
constexpr int32_t kCityFileSize = kCityCount * kCityRecordSize;  // 3248

constexpr bool IsServedPrefix(int prefix) { return prefix >= kFirstPrefix && prefix <= kLastPrefix; }

// An entry of the table: area code index 1..8 and prefix 201..999 (so
// never the spare byte of a block).
constexpr bool IsValidEntry(int area_index, int prefix) {
  return area_index >= 1 && area_index <= kAreaCodeCount && IsServedPrefix(prefix);
}

// Offset of the prefix entry of area code index 1..8 and prefix 201..999.
constexpr int32_t PrefixEntryOffset(int area_index, int prefix) {
  return static_cast<int32_t>(area_index - 1) * kBlockSize + (prefix - kFirstPrefix);
}

constexpr int32_t CityRecordOffset(int city_number) {
  return static_cast<int32_t>(city_number - 1) * kCityRecordSize;
}

}  // namespace dialmap
