/*
 * Rebuilds typed lines from a terminal's input, whether keys come as plain bytes or as CSI ... u
 * events. Feed takes one byte at a time through a state machine whose state, like the unfinished
 * line, lasts between calls, so sequences may be cut anywhere. Ground and KeyEvent edit the same
 * line through Erase and EndLine, and Feed hands over the lines finished so far.
 */
#include "e2e/harness/probe_line_reader.h"

#include <cstdlib>
#include <utility>

#include "text/cp437.h"

namespace dialmap::e2e::probe {
namespace {

constexpr int kShiftBit = 1;
constexpr int kCapsLockBit = 64;
constexpr int kNumLockBit = 128;
// The modifiers under which a key still types text; with any other, such as Ctrl or Alt, KeyEvent
// drops the event.
constexpr int kTextModifiers = kShiftBit | kCapsLockBit | kNumLockBit;
constexpr int kReleaseType = 3;

// The colon-separated numbers of one field (empty ones as 0).
std::vector<long> Numbers(std::string_view field) {
  std::vector<long> numbers;
  while (true) {
    const size_t colon = field.find(':');
    numbers.push_back(std::strtol(std::string(field.substr(0, colon)).c_str(), nullptr, 10));
    if (colon == std::string_view::npos) return numbers;
    field.remove_prefix(colon + 1);
  }
}

// Gives at least one field even for an empty body, as Numbers gives at least one number, so
// KeyEvent can index the first of each unchecked.
std::vector<std::string_view> Fields(std::string_view body) {
  std::vector<std::string_view> fields;
  while (true) {
    const size_t semicolon = body.find(';');
    fields.push_back(body.substr(0, semicolon));
    if (semicolon == std::string_view::npos) return fields;
    body.remove_prefix(semicolon + 1);
  }
}

// ESC and one of these begins a string: DCS, SOS, OSC, PM, APC.
bool StartsString(char c) { return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_'; }

bool IsLetter(long c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::vector<std::string> LineReader::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    switch (state_) {
      case State::kGround:
        Ground(c);
        break;
      case State::kEscape:
        // Any other byte after ESC is swallowed with it: ESC a adds nothing to the line.
        state_ = c == '[' ? State::kCsi : c == 'O' ? State::kSs3 : StartsString(c) ? State::kString
                                                                                    : State::kGround;
        sequence_.clear();
        break;
      case State::kString:
        if (c == '\x1b') state_ = State::kStringEscape;
        if (c == '\a') state_ = State::kGround;
        break;
      case State::kStringEscape:
        state_ = c == '\\' ? State::kGround : c == '\x1b' ? State::kStringEscape : State::kString;
        break;
      case State::kSs3:
        state_ = State::kGround;
        break;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7E) {
          // Other final bytes, those of the arrows for instance, end the sequence without effect.
          if (c == 'u') KeyEvent(sequence_);
          state_ = State::kGround;
        } else {
          sequence_ += c;
        }
        break;
    }
  }
  return std::exchange(done_, {});
}

void LineReader::Ground(char c) {
  if (c == '\x1b') {
    state_ = State::kEscape;
  } else if (c == '\r' || c == '\n') {
    EndLine();
  } else if (c == '\x7f' || c == '\b') {
    Erase();
  } else if (static_cast<unsigned char>(c) >= 0x20) {
    line_ += c;
  }
}

void LineReader::KeyEvent(std::string_view body) {
  const std::vector<std::string_view> fields = Fields(body);
  const std::vector<long> key = Numbers(fields[0]);
  const std::vector<long> modifiers = fields.size() > 1 ? Numbers(fields[1]) : std::vector<long>{};
  // The wire value is the bits plus one: 2 is Shift, 5 is Ctrl. Left out or 0, it means none.
  const int mods = modifiers.empty() || modifiers[0] == 0 ? 0 : static_cast<int>(modifiers[0] - 1);
  const bool release = modifiers.size() > 1 && modifiers[1] == kReleaseType;
  if (release || (mods & ~kTextModifiers) != 0) return;
  if (key[0] == 13 || key[0] == 57414) return EndLine();
  if (key[0] == 127 || key[0] == 8) return Erase();
  if (fields.size() > 2 && !fields[2].empty()) {
    // Text sent along with the event wins over anything worked out from the key.
    for (const long ch : Numbers(fields[2])) AppendUtf8(static_cast<char32_t>(ch), line_);
    return;
  }
  // Control codes and the private range of the functional keys type nothing. An answer such as CSI
  // ? 5 u ends here too, as "?5" reads as 0.
  if (key[0] < 0x20 || (key[0] >= 57344 && key[0] <= 63743)) return;
  const bool shift = (mods & kShiftBit) != 0;
  long ch = shift && key.size() > 1 && key[1] != 0 ? key[1] : key[0];
  // Shift and Caps Lock cancel each other out for letters: 97 gives 'A' with either one, 'a' with
  // both or neither. Other keys rely on the shifted code sent: 49:33;2 gives '!'.
  if (IsLetter(key[0])) ch = shift != ((mods & kCapsLockBit) != 0) ? key[0] & ~0x20 : key[0];
  AppendUtf8(static_cast<char32_t>(ch), line_);
}

void LineReader::Erase() {
  // Drops the UTF-8 continuation bytes first, then the lead byte, so one erase removes a whole
  // character.
  while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) {
    line_.pop_back();
  }
  if (!line_.empty()) line_.pop_back();
}

void LineReader::EndLine() { done_.push_back(std::exchange(line_, {})); }

}  // namespace dialmap::e2e::probe
