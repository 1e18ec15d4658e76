// A data file that cannot be read, where an answer would have been: the
// reads of an answer come first, so a failure leaves nothing half printed,
// and the pane shows the error line instead.
#pragma once

#include <optional>
#include <string_view>

#include "data/program.h"
#include "platform/files.h"

namespace dialmap {

// The error line of `word` with the file and the reason ("818-555-1234 -
// ERROR: Cannot read dialmap.dat: Input/output error"); without a word,
// that of the file. Marks the run as failed.
void PrintReadFailure(Program& p, std::string_view word, const FileUnreadable& failure);

// The result of `read`, or nothing once its failure is printed.
template <class Read>
auto ReadOrReport(Program& p, std::string_view word, Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const FileUnreadable& failure) {
    PrintReadFailure(p, word, failure);
    return std::nullopt;
  }
}

}  // namespace dialmap
