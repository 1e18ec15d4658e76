/*
 * Asks one question and turns the reply into a row count through the kChoices table.
 * ChangeTextMode prints the menu, trims the reply and looks it up; Choose then checks the display,
 * saves to the file and sets the caller's rows last.
 */
#include "edit/text_mode.h"

#include <array>
#include <string>
#include <string_view>

#include "data/data_access.h"
#include "edit/pane_messages.h"
#include "screen/line_input.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

struct RowChoice {
  std::string_view reply;
  int16_t rows;
  int16_t (*available)(const Program&);  // -1 when the mode can be shown
  std::string_view missing;              // the message when it is not
};

// 25 rows need no display check, so this always agrees, which lets Choose test every table row the
// same way.
int16_t Always(const Program&) { return -1; }

constexpr std::array<RowChoice, 3> kChoices = {{
    {"1", 25, Always, ""},
    {"2", 43, HasEGA, "EGA Video Card not installed!"},
    {"3", 50, HasVGA, "VGA Video Card not installed!"},
}};

void ShowChoices(Program& p) {
  PrintBlankLine(p);
  PrintNormal(p, "1) 25 Lines", line_mode::kEndLine);
  PrintNormal(p, "2) 43 Lines (EGA needed)", line_mode::kEndLine);
  PrintNormal(p, "3) 50 Lines (VGA needed)", line_mode::kEndLine);
  PrintBlankLine(p);
}

const RowChoice* FindChoice(std::string_view reply) {
  for (const RowChoice& choice : kChoices) {
    // Points into the constant table, so the result stays valid after the call.
    if (choice.reply == reply) return &choice;
  }
  return nullptr;
}

// The setting changes only once the file holds the new row count.
void Choose(Program& p, const RowChoice& choice, int16_t& rows) {
  // Tested before the save, so a row count the display cannot show does not reach the file.
  if (choice.available(p) == 0) {
    ShowMessage(p, {{choice.missing, true}});
    return;
  }
  const Status saved = SaveScreenRows(p.data, choice.rows);
  if (!saved.ok()) {
    ShowWriteFailure(p, saved);
    return;
  }
  rows = choice.rows;
}

}  // namespace

void ChangeTextMode(Program& p, int16_t& rows) {
  ShowChoices(p);
  const std::string reply = Trim(ReadLine(p, "Choose text mode: "));
  if (reply.empty()) return;
  const RowChoice* choice = FindChoice(reply);
  if (choice == nullptr) {
    ShowMessage(p, {{reply, true}, {" is not a valid choice!"}});
    return;
  }
  Choose(p, *choice, rows);
}

}  // namespace dialmap
