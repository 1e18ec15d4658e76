#include "platform/key_parser.h"

#include <optional>

#include "platform/kitty_keys.h"
#include "platform/named_key_table.h"
#include "platform/pc_keys.h"
#include "text/cp437.h"

// Beyond the keys the header names: Esc + a letter or a digit (the Alt
// key) gives the PC's Alt scan code, Esc + any other printable character
// nothing; F11, F12, Shift+Tab and Ctrl+@ give their PC scan codes; from a
// pipe CR LF is one Enter. A kitty keyboard protocol terminal's events
// (CSI ... u and the functional forms with an event type) read as the same
// keys; their releases and the modifier keys' own events give none. The
// pending bytes are re-read from the start after every byte: a sequence is
// at most kMaxSequence bytes, so this stays cheap, and every decision is a
// pure function of the bytes seen so far.
namespace dialmap {
namespace {

constexpr char kEscByte = 0x1b;
// A longer sequence is noise: it is cut down to a CSI with a private
// marker, which swallows the rest up to the final byte and gives no key.
constexpr size_t kMaxSequence = 64;
constexpr std::string_view kSwallowRest = "\x1b[?";

// What the pending bytes amount to so far.
enum class Verdict {
  kMore,    // the start of a sequence: wait for more bytes or the timeout
  kDone,    // a whole sequence: `key`, if any, comes out
  kBroken,  // the last byte cannot go on: the bytes before it give `key`,
            // if any, and the last byte starts afresh
};

struct Outcome {
  Verdict verdict;
  std::optional<Key> key;
};

// The cursor and function keys' CSI and SS3 letters come from the named
// key table (CSI <parameters> <letter>: the parameters, modifiers, do not
// matter); beyond them, Shift+Tab and rxvt's shifted (CSI) and control
// (SS3) arrows.
struct FinalKey {
  char final_byte;
  char scan;
};
constexpr FinalKey kCsiExtras[] = {
    {'Z', pc_key::kShiftTab},
    {'a', key::kUp}, {'b', key::kDown}, {'c', key::kRight}, {'d', key::kLeft},
};
constexpr FinalKey kSs3Extras[] = {
    {'a', key::kUp}, {'b', key::kDown}, {'c', key::kRight}, {'d', key::kLeft},
};

bool InRange(char c, int low, int high) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= low && byte <= high;
}

template <typename Table>
std::optional<Key> LetterKey(const Table& extras, char final_byte) {
  if (const NamedKeyRow* row = XtermLetterKey(final_byte)) return row->pc.ToKey();
  for (const auto& entry : extras) {
    if (entry.final_byte == final_byte) return key::Extended(entry.scan);
  }
  return std::nullopt;
}

// The number a parameter list starts with; 0 when there is none.
int FirstNumber(std::string_view parameters) {
  int number = 0;
  for (char c : parameters) {
    if (c < '0' || c > '9' || number > 9999) break;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Esc + a printable character, as the PC's Alt key gave it: letters and
// digits an extended key, everything else nothing.
std::optional<Key> AltKey(char c) { return pc_key::AltKey(static_cast<unsigned char>(c)); }

// rxvt's modified CSI <number> ~ forms: $ shift, ^ control, @ both.
bool IsRxvtNumberFinal(char c) { return c == '$' || c == '^' || c == '@'; }

// `sequence` runs from the ESC to the final byte.
std::optional<Key> CsiKey(std::string_view sequence) {
  if (std::optional<KittyKeyEvent> event = DecodeKittyKey(sequence)) return ProgramKeyOf(*event);
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  const char final_byte = sequence.back();
  // Private parameters (mouse and other reports) and intermediates are no keys.
  for (char c : parameters) {
    if (InRange(c, 0x3C, 0x3F) || InRange(c, 0x20, 0x2F)) return std::nullopt;
  }
  if (!IsRxvtNumberFinal(final_byte)) return LetterKey(kCsiExtras, final_byte);
  KittyKeyEvent event;
  event.number = static_cast<uint32_t>(FirstNumber(parameters));
  event.final_byte = '~';
  return ProgramKeyOf(event);
}

// The keypad's keys in application mode as their characters, then the
// cursor and function keys.
std::optional<Key> Ss3Key(char final_byte) {
  if (const KeypadRow* row = KeypadRowOfApplication(final_byte)) {
    return key::Char(static_cast<char>(row->main.number));
  }
  return LetterKey(kSs3Extras, final_byte);
}

// `body` follows the ESC [ or ESC O: parameter and intermediate bytes
// (0x20-0x3F) up to one final byte (0x40-0x7E). rxvt ends its shifted keys
// with $, which is no final byte: we take it as one, since the sequences
// that have $ as an intermediate are replies to queries we never send.
Outcome DecodeControlSequence(std::string_view seq, bool ss3) {
  const std::string_view body = seq.substr(2);
  size_t end = 0;
  while (end < body.size() && InRange(body[end], 0x20, 0x3F) && (ss3 || body[end] != '$')) ++end;
  if (end == body.size()) return {Verdict::kMore, std::nullopt};
  if (!InRange(body[end], 0x40, 0x7E) && body[end] != '$') return {Verdict::kBroken, std::nullopt};
  return {Verdict::kDone, ss3 ? Ss3Key(body[end]) : CsiKey(seq.substr(0, end + 3))};
}

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
Outcome DecodeLinuxFunctionKey(std::string_view body) {
  if (body.size() == 1) return {Verdict::kMore, std::nullopt};
  const char final_byte = body[1];
  if (!InRange(final_byte, 0x40, 0x7E)) return {Verdict::kBroken, std::nullopt};
  if (final_byte < 'A' || final_byte > 'E') return {Verdict::kDone, std::nullopt};
  return {Verdict::kDone, key::Extended(static_cast<char>(key::kF1 + final_byte - 'A'))};
}

Outcome DecodeEscape(std::string_view seq) {
  if (seq.size() == 1) return {Verdict::kMore, std::nullopt};
  const char second = seq[1];
  if (second == '[') {
    if (seq.size() > 2 && seq[2] == '[') return DecodeLinuxFunctionKey(seq.substr(2));
    return DecodeControlSequence(seq, false);
  }
  if (second == 'O') return DecodeControlSequence(seq, true);
  if (InRange(second, 0x20, 0x7E)) return {Verdict::kDone, AltKey(second)};
  // Another Esc, a control or a non-ASCII byte: no sequence follows this Esc.
  return {Verdict::kBroken, key::Char(key::kEsc)};
}

Outcome DecodeUtf8Character(std::string_view seq) {
  const Utf8Decoded decoded = DecodeUtf8(seq);
  if (decoded.used == 0) return {Verdict::kMore, std::nullopt};
  if (decoded.used < seq.size()) return {Verdict::kBroken, std::nullopt};
  // Not UTF-8 (an overlong "/" included): no key.
  if (!IsWellFormed(decoded)) return {Verdict::kDone, std::nullopt};
  return {Verdict::kDone, pc_key::CharKey(*decoded.ch)};
}

std::optional<Key> PlainKey(char byte) {
  switch (byte) {
    case '\0':
      return key::Extended(pc_key::kCtrlAt);  // Ctrl+@, as the PC gave it
    case 127:
      return key::Char(key::kBackspace);
    default:
      return key::Char(byte);
  }
}

Outcome Decode(std::string_view seq) {
  if (seq[0] == kEscByte) return DecodeEscape(seq);
  if (InRange(seq[0], 0x80, 0xFF)) return DecodeUtf8Character(seq);
  return {Verdict::kDone, PlainKey(seq[0])};
}

// A sequence cut short by the timeout. A lone Esc is the Esc key; ESC [
// and ESC O are Alt+[ and Alt+O; anything longer is a sequence or a
// character that never finished, which the user did not type as such.
std::optional<Key> Unfinished(std::string_view seq) {
  if (seq.size() == 1 && seq[0] == kEscByte) return key::Char(key::kEsc);
  if (seq.size() == 2 && seq[0] == kEscByte) return AltKey(seq[1]);
  return std::nullopt;
}

}  // namespace

// `at` is the byte's place in the bytes of the call: a key found broken
// by it ends before it, a key it completes after it.
void KeyParser::Push(char byte, std::vector<Key>& keys, std::vector<size_t>& ends, size_t at) {
  if (source_ == KeySource::kPipe) {
    // LF ends a line; CR LF (a file with DOS line ends) is one Enter.
    const bool after_cr = after_cr_;
    after_cr_ = byte == '\r';
    if (byte == '\n' && after_cr) return;
    if (byte == '\n') byte = key::kEnter;
  }
  buffer_ += byte;
  for (;;) {
    const Outcome outcome = Decode(buffer_);
    if (outcome.verdict == Verdict::kMore) {
      if (buffer_.size() >= kMaxSequence) buffer_ = kSwallowRest;
      return;
    }
    if (outcome.key) {
      keys.push_back(*outcome.key);
      ends.push_back(outcome.verdict == Verdict::kBroken ? at : at + 1);
    }
    if (outcome.verdict != Verdict::kBroken) {
      buffer_.clear();
      return;
    }
    buffer_.erase(0, buffer_.size() - 1);
  }
}

std::vector<Key> KeyParser::Feed(std::string_view bytes) {
  std::vector<size_t> ends;
  return Feed(bytes, ends);
}

std::vector<Key> KeyParser::Feed(std::string_view bytes, std::vector<size_t>& ends) {
  std::vector<Key> keys;
  for (size_t at = 0; at < bytes.size(); ++at) Push(bytes[at], keys, ends, at);
  return keys;
}

std::vector<Key> KeyParser::Timeout() {
  std::vector<Key> keys;
  if (std::optional<Key> k = Unfinished(buffer_)) keys.push_back(*k);
  buffer_.clear();
  return keys;
}

}  // namespace dialmap
