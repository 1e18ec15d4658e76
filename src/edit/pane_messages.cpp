/*
 * Builds pane lines from coloured parts, and turns a failed read or write into a highlighted
 * message that waits for a key.
 */
#include "edit/pane_messages.h"

#include "screen/pane.h"

namespace dialmap {

void PrintParts(Program& p, std::initializer_list<LinePart> parts) {
  if (parts.size() == 0) return;
  // The last part is recognised by its address, not its text, so equal parts stay distinct; an
  // empty list has returned already, as it has no last element.
  const LinePart* last = parts.end() - 1;
  for (const LinePart& part : parts) {
    const int16_t mode = &part == last ? line_mode::kEndLine : line_mode::kStay;
    if (part.highlight) {
      PrintHighlight(p, part.text, mode);
    } else {
      PrintNormal(p, part.text, mode);
    }
  }
}

void ShowMessage(Program& p, std::initializer_list<LinePart> parts) {
  PrintBlankLine(p);
  PrintParts(p, parts);
  WaitForKey(p);
}

void ShowWriteFailure(Program& p, const Status& status) {
  ShowMessage(p, {{status.message(), true}});
}

void ShowReadFailure(Program& p, const FileUnreadable& failure) {
  p.read_failed = true;
  ShowMessage(p, {{failure.what(), true}});
}

}  // namespace dialmap
