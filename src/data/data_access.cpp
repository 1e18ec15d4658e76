/*
 * Changes entries and settings in place in the prefix file, and reads the settings block back.
 * Each writer takes its offset from the layout constants and passes only the bytes to be replaced.
 * Checks on the settings are made when they are loaded.
 */
#include "data/data_access.h"

#include "data/data_layout.h"

namespace dialmap {
namespace {

int16_t SafeRows(uint8_t rows) { return (rows == 43 || rows == 50) ? rows : 25; }

// The mask gives 0..15: a stored 30 is read as 14.
int16_t SafeColor(uint8_t color) { return static_cast<int16_t>(color & 15); }

char Byte(int value) { return static_cast<char>(static_cast<uint8_t>(value)); }

}  // namespace

Status WritePrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix,
                        uint8_t city_number) {
  // Tested before the offset is used: area index 9 with prefix 201 would give 6400, the highlight
  // colour. City number 0 passes and marks the prefix unassigned.
  if (!IsValidEntry(area_index, prefix) || city_number > kCityCount) {
    return Status::Error("Not a prefix entry that can be written");
  }
  return OverwriteBytes(paths.prefix_file, PrefixEntryOffset(area_index, prefix),
                        std::string(1, Byte(city_number)), *paths.calls);
}

Status SaveColors(const DataPaths& paths, int16_t highlight, int16_t foreground,
                  int16_t background) {
  // The three colours lie side by side in this order, so one write covers them.
  const std::string bytes{Byte(highlight), Byte(foreground), Byte(background)};
  return OverwriteBytes(paths.prefix_file, kHighlightOffset, bytes, *paths.calls);
}

Status SaveScreenRows(const DataPaths& paths, int16_t rows) {
  return OverwriteBytes(paths.prefix_file, kScreenRowsOffset, std::string(1, Byte(rows)),
                        *paths.calls);
}

DisplaySettings LoadSettings(const DataPaths& paths) {
  const std::string block =
      ReadOnlyFile(paths.prefix_file, *paths.calls).ReadAt(kSettingsOffset, 4);
  auto byte = [&](size_t i) { return static_cast<uint8_t>(block[i]); };
  return DisplaySettings{SafeColor(byte(0)), SafeColor(byte(1)), SafeColor(byte(2)),
                         SafeRows(byte(3))};
}

}  // namespace dialmap
