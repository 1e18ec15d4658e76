// Lines on the output pane made of parts in the foreground and the highlight
// colour, and the messages that end a conversation: a blank line, the
// message, then "Press any key to continue" and one key.
#pragma once

#include <initializer_list>
#include <string_view>

#include "data/program.h"
#include "platform/files.h"
#include "platform/status.h"

namespace dialmap {

struct LinePart {
  std::string_view text;
  bool highlight = false;
};

// Prints the parts one after the other on the pane; the last ends the line.
void PrintParts(Program& p, std::initializer_list<LinePart> parts);

// A blank line, the parts, and a key wait.
void ShowMessage(Program& p, std::initializer_list<LinePart> parts);

// A write that did not happen: its reason in the highlight colour, as a
// message.
void ShowWriteFailure(Program& p, const Status& status);

// A read that failed, the same way (the file and the reason); marks the
// run as failed.
void ShowReadFailure(Program& p, const FileUnreadable& failure);

}  // namespace dialmap
