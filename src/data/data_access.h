// Writing the prefix table file, and reading its settings block. Every
// call opens the file, transfers its bytes and closes it; nothing is
// cached, so a write is seen by the very next read (the lookups and the
// editor read through data_tables).
#pragma once

#include <cstdint>
#include <string>

#include "data/program.h"
#include "platform/files.h"
#include "platform/status.h"

namespace dialmap {

Status WritePrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix,
                        uint8_t city_number);
Status SaveColors(const DataPaths& paths, int16_t highlight, int16_t foreground,
                  int16_t background);
Status SaveScreenRows(const DataPaths& paths, int16_t rows);

// The settings block, made safe for the screen: rows other than 25, 43 or
// 50 are taken as 25, colours keep their low four bits. The file is not
// changed.
DisplaySettings LoadSettings(const DataPaths& paths);

}  // namespace dialmap
