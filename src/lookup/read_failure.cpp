/*
 * Marks the run as failed and prints one error line, headed by the word or, without one, the file.
 */
#include "lookup/read_failure.h"

#include "screen/pane.h"

namespace dialmap {

void PrintReadFailure(Program& p, std::string_view word, const FileUnreadable& failure) {
  p.read_failed = true;
  if (word.empty()) {
    PrintErrorLine(p, failure.file_name(), failure.reason());
  } else {
    PrintErrorLine(p, word, failure.what());
  }
}

}  // namespace dialmap
