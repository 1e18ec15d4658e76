#include "edit/prefix_editor.h"

#include <cstdint>
#include <optional>
#include <string>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "data/data_tables.h"
#include "edit/pane_messages.h"
#include "lookup/area_codes.h"
#include "screen/line_input.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

constexpr std::string_view kNoCity = "NONE";

// The prefix entry being edited. The texts are the replies as typed (but
// trimmed): the messages show them, not the numbers read from them.
struct EntryChoice {
  std::string area_text;
  std::string prefix_text;
  int16_t area_index = 0;
  int16_t prefix = 0;
};

struct CityChoice {
  std::string name;
  uint8_t number = 0;
};

// Steps through the two questions; nothing when the user gave up or was
// told the answer is wrong.
std::optional<EntryChoice> AskForEntry(Program& p) {
  EntryChoice entry;
  const std::string area_reply = ReadLine(p, "Enter area code: ");
  if (area_reply.empty()) return std::nullopt;
  entry.area_text = Trim(area_reply);
  entry.area_index = AreaCodeIndex(IntegerValue(entry.area_text));
  if (entry.area_index == 0) {
    ShowMessage(p, {{entry.area_text, true}, {" is not a valid area code!"}});
    return std::nullopt;
  }
  const std::string prefix_reply = ReadLine(p, "Enter prefix: ");
  if (prefix_reply.empty()) return std::nullopt;
  entry.prefix_text = Trim(prefix_reply);
  entry.prefix = IntegerValue(entry.prefix_text);
  if (!IsServedPrefix(entry.prefix)) {
    ShowMessage(p, {{entry.prefix_text, true}, {" is not a valid prefix!"}});
    return std::nullopt;
  }
  return entry;
}

// A damaged entry above 203 reads a record past the end of the city table:
// sixteen zero bytes, which are not blanks, so it is shown as they are.
std::string CurrentCityName(const Program& p, const EntryChoice& entry) {
  const FileTables tables(p.data);  // the prefix file opened first, closed last
  const std::string name = tables.Assigned(tables.Entry(entry.area_index, entry.prefix)).Name();
  return name.empty() ? "UNASSIGNED" : name;
}

std::optional<CityChoice> AskForCity(Program& p) {
  const std::string reply = ReadLine(p, "Change to [CR skips]: ");
  if (reply.empty()) return std::nullopt;
  CityChoice city{UpperCase(Trim(reply)), 0};
  if (city.name == kNoCity) return city;
  const std::optional<int16_t> number = FileTables(p.data).Cities().Find(city.name);
  if (!number) {
    ShowMessage(p, {{"The city of "}, {city.name, true}, {" is not supported by DIALMAP!"}});
    return std::nullopt;
  }
  city.number = static_cast<uint8_t>(*number);
  return city;
}

// True when the byte was written and confirmed; a failed write is shown
// instead of the confirmation.
bool WriteAndConfirm(Program& p, const EntryChoice& entry, const CityChoice& city) {
  const Status written = WritePrefixEntry(p.data, entry.area_index, entry.prefix, city.number);
  if (!written.ok()) {
    ShowWriteFailure(p, written);
    return false;
  }
  PrintBlankLine(p);
  PrintParts(p, {{"Area code "},
                 {entry.area_text, true},
                 {", prefix code "},
                 {entry.prefix_text, true},
                 {" now assigned to "},
                 {city.name, true}});
  return true;
}

// One pass on a cleared screen; true when it ended with a confirmed write.
bool EditOnePrefix(Program& p) {
  ClearPane(p);
  const std::optional<EntryChoice> entry = AskForEntry(p);
  if (!entry) return false;
  PrintBlankLine(p);
  PrintParts(p, {{"City currently assigned is: "}, {CurrentCityName(p, *entry), true}});
  const std::optional<CityChoice> city = AskForCity(p);
  return city && WriteAndConfirm(p, *entry, *city);
}

}  // namespace

// A read that fails ends the editing before anything is written: no byte
// is ever chosen from what could not be read.
void EditPrefixCodes(Program& p) {
  try {
    // Only an exact "Y" (any case, no blanks) asks for another prefix.
    while (EditOnePrefix(p) && UpperCase(ReadLine(p, "Edit another [N]? ")) == "Y") {
    }
  } catch (const FileUnreadable& failure) {
    ShowReadFailure(p, failure);
  }
}

}  // namespace dialmap
