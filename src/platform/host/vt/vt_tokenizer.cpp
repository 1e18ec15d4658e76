#include "platform/host/vt/vt_tokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dialmap {
namespace {

constexpr char kEsc = 0x1b;
constexpr char kBel = 0x07;
constexpr char kCan = 0x18;
constexpr char kSub = 0x1a;
constexpr char kDel = 0x7f;
constexpr char kC2 = '\xc2';
constexpr char kSt = '\x9c';  // U+009C is C2 9C

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }
bool IsPrintable(char c) { return static_cast<uint8_t>(Byte(c) - 0x20) < 0x5f; }
bool IsControl(char c) { return Byte(c) < 0x20 || c == kDel; }
bool IsIntermediate(char c) { return Byte(c) >= 0x20 && Byte(c) < 0x30; }
bool IsParameter(char c) { return Byte(c) >= 0x30 && Byte(c) < 0x40; }
bool IsLeader(char c) { return c >= '<' && c <= '?'; }
bool IsDigitOrSeparator(char c) { return c >= '0' && c <= ';'; }
bool IsStringIntroducer(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }
bool IsContinuation(char c) { return (Byte(c) & 0xc0) == 0x80; }
// What ends a sequence in either dialect, to be read again in the ground state.
bool CutsShort(char c) { return c == kEsc || c == kCan || c == kSub || Byte(c) >= 0x80; }

size_t Utf8Length(char lead) {
  const uint8_t b = Byte(lead);
  return b >= 0xf8 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
}

// How many bytes at the end of a run start a UTF-8 sequence unfinished.
size_t UnfinishedTail(std::string_view run) {
  for (size_t back = 1; back <= 3 && back <= run.size(); ++back) {
    const char c = run[run.size() - back];
    if (IsContinuation(c)) continue;
    return Utf8Length(c) > back ? back : 0;
  }
  return 0;
}

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

uint64_t Word(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The byte in a word (little-endian) that the lowest high bit of `marks`
// stands for. A borrow or carry in the tests below may mark bytes past
// the first that fails, never one before it.
size_t FirstMarked(uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

// The run of printable ASCII at the start, eight bytes at a time: marked
// are the bytes below 0x20 and from 0x7f up.
size_t AsciiRun(std::string_view bytes) {
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const uint64_t word = Word(bytes.data() + at);
    const uint64_t below = (word - 0x20 * kOnes) & ~word & kHighBits;
    const uint64_t above = ((word + kOnes) | word) & kHighBits;
    if ((below | above) != 0) return at + FirstMarked(below | above);
  }
  while (at < bytes.size() && IsPrintable(bytes[at])) ++at;
  return at;
}

// The run of bytes from 0x80 up at the start: marked are those below.
size_t HighRun(std::string_view bytes) {
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const uint64_t low = ~Word(bytes.data() + at) & kHighBits;
    if (low != 0) return at + FirstMarked(low);
  }
  while (at < bytes.size() && Byte(bytes[at]) >= 0x80) ++at;
  return at;
}

}  // namespace

bool VtTokenizer::Next(std::string_view& input, VtToken& token) {
  while (!input.empty()) {
    // The commonest state, before the table of the others.
    const Step step = state_ == State::kGround ? Ground(input, token) : Resume(input, token);
    if (step == Step::kToken) return true;
  }
  if (state_ == State::kOverlong) {
    if (length_ == 0) return false;
    const std::string_view piece(begin_, length_);
    length_ = 0;
    return EmitOverlong(token, piece) == Step::kToken;
  }
  ToHeld();  // the input's bytes are gone once this returns
  return false;
}

bool VtTokenizer::Flush(VtToken& token) {
  switch (state_) {
    case State::kGround: return false;
    case State::kOverlong:  // its pieces are out already
      state_ = State::kGround;
      length_ = 0;
      return false;
    case State::kUtf8Tail: {
      const std::string_view character = Bytes();
      Begin(State::kGround, nullptr);
      return Emit(token, VtToken::Kind::kUtf8, character) == Step::kToken;
    }
    case State::kString: return EndString(token, {}) == Step::kToken;
    case State::kStringEscape:
      EndString(token, {});
      Begin(State::kEscape, nullptr);
      Hold(std::string_view(&kEsc, 1));
      return true;
    case State::kStringC2:
      state_ = State::kString;
      Hold(std::string_view(&kC2, 1));
      return Emit(token, VtToken::Kind::kStringData, Bytes()) == Step::kToken;
    default: return GiveUp(token) == Step::kToken;
  }
}

VtTokenizer::Step VtTokenizer::Resume(std::string_view& input, VtToken& token) {
  switch (state_) {
    case State::kUtf8Tail: return Utf8Tail(input, token);
    case State::kOverlong: return Overlong(input, token);
    case State::kString: return String(input, token);
    case State::kStringEscape: return StringEscape(input, token);
    case State::kStringC2: return StringC2(input, token);
    default: return Sequence(input, token);
  }
}

// Forced inline into Next(), as are Escape() and WholeCsi(): they run for
// nearly every token, and the calls cost a relay a fifth of the
// tokenizer's time. The rarer texts and sequences stay out of line.
[[gnu::always_inline]] inline VtTokenizer::Step VtTokenizer::Ground(std::string_view& input, VtToken& token) {
  const char c = input[0];
  if (IsPrintable(c)) return EmitRun(token, VtToken::Kind::kAscii, AsciiRun(input), input);
  if (c == kEsc) return Escape(input, token);
  if (Byte(c) >= 0x80) return HighText(input, token);
  return EmitRun(token, VtToken::Kind::kControl, 1, input);
}

[[gnu::always_inline]] inline VtTokenizer::Step VtTokenizer::Escape(std::string_view& input, VtToken& token) {
  if (WholeCsi(input, token)) return Step::kToken;
  Begin(State::kEscape, input.data());
  Take(kEsc, input);
  return Step::kMore;
}

VtTokenizer::Step VtTokenizer::HighText(std::string_view& input, VtToken& token) {
  const size_t run = HighRun(input);
  const size_t tail = run == input.size() ? UnfinishedTail(input) : 0;
  if (tail == 0) return EmitRun(token, VtToken::Kind::kUtf8, run, input);
  // A character cut off at the end waits in held_ for its rest.
  Hold(input.substr(run - tail));
  utf8_length_ = Utf8Length(input[run - tail]);
  state_ = State::kUtf8Tail;
  const std::string_view text = input.substr(0, run - tail);
  input.remove_prefix(run);
  return text.empty() ? Step::kMore : Emit(token, VtToken::Kind::kUtf8, text);
}

VtTokenizer::Step VtTokenizer::EmitRun(VtToken& token, VtToken::Kind kind, size_t run, std::string_view& input) {
  const std::string_view bytes = input.substr(0, run);
  input.remove_prefix(run);
  return Emit(token, kind, bytes);
}

// The commonest sequence the quick way: a CSI lying whole in the input,
// with parameters and a final byte, no intermediates, nothing unusual.
// Anything else goes byte by byte.
[[gnu::always_inline]] inline bool VtTokenizer::WholeCsi(std::string_view& input, VtToken& token) {
  if (input.size() < 3 || input[1] != '[') return false;
  const size_t params_at = IsLeader(input[2]) ? 3 : 2;
  size_t at = params_at;
  const size_t most = std::min(input.size(), kMaxHeld);
  while (at < most && IsDigitOrSeparator(input[at])) ++at;
  if (at == most || Byte(input[at]) < 0x40 || Byte(input[at]) > 0x7e) return false;
  Emit(token, VtToken::Kind::kCsi, input.substr(0, at + 1));
  token.leader = params_at == 3 ? input[2] : 0;
  token.params = input.substr(params_at, at - params_at);
  token.final_byte = input[at];
  input.remove_prefix(at + 1);
  return true;
}

VtTokenizer::Step VtTokenizer::Utf8Tail(std::string_view& input, VtToken& token) {
  while (length_ < utf8_length_ && !input.empty() && IsContinuation(input[0])) {
    held_[length_++] = input[0];
    input.remove_prefix(1);
  }
  if (length_ < utf8_length_ && input.empty()) return Step::kMore;
  const std::string_view character = Bytes();
  Begin(State::kGround, nullptr);
  return Emit(token, VtToken::Kind::kUtf8, character);
}

// The bytes of an escape or control sequence, one at a time.
VtTokenizer::Step VtTokenizer::Sequence(std::string_view& input, VtToken& token) {
  while (!input.empty()) {
    const char c = input[0];
    if (CutsShort(c) || (IsControl(c) && dialect_ == VtDialect::kKeys)) return GiveUp(token);
    if (IsControl(c)) {
      ToHeld();  // the sequence's bytes no longer lie in one run of the input
      input.remove_prefix(1);
      if (c == 0 || c == kDel) continue;
      return Emit(token, VtToken::Kind::kControl, std::string_view(input.data() - 1, 1));
    }
    if (SequenceByte(c, input, token) == Step::kToken) return Step::kToken;
  }
  return Step::kMore;
}

// A byte from 0x20 to 0x7e in an escape or control sequence.
VtTokenizer::Step VtTokenizer::SequenceByte(char c, std::string_view& input, VtToken& token) {
  switch (state_) {
    case State::kEscape:
      if (length_ == 1 && c == '[') {
        Take(c, input);
        state_ = State::kCsiEntry;
        params_at_ = 2;
        return Step::kMore;
      }
      if (length_ == 1 && IsStringIntroducer(c)) {
        Take(c, input);
        const std::string_view start = Bytes();
        Begin(State::kString, nullptr);
        osc_ = c == ']';
        Emit(token, VtToken::Kind::kStringStart, start);
        token.final_byte = c;
        return Step::kToken;
      }
      if (!Take(c, input)) return TooLong(token);
      return IsIntermediate(c) ? Step::kMore : EndEscape(token);
    case State::kCsiEntry:
      state_ = State::kCsiParams;
      if (IsLeader(c)) {
        Take(c, input);
        params_at_ = 3;
        return Step::kMore;
      }
      [[fallthrough]];
    case State::kCsiParams:
      if (IsDigitOrSeparator(c)) return TakeParameters(input, token);
      [[fallthrough]];
    case State::kCsiIntermediates:
      if (IsIntermediate(c) && state_ == State::kCsiParams) {
        intermediates_at_ = length_;
        state_ = State::kCsiIntermediates;
      } else if (IsParameter(c) && (state_ == State::kCsiIntermediates || IsLeader(c))) {
        state_ = State::kCsiMalformed;
      }
      if (!Take(c, input)) return TooLong(token);
      return IsIntermediate(c) || IsParameter(c) ? Step::kMore : EndCsi(token);
    case State::kCsiMalformed:
      if (!Take(c, input)) return TooLong(token);
      return Byte(c) < 0x40 ? Step::kMore : GiveUp(token);
    case State::kCsiCut:
      if (IsParameter(c) && intermediates_at_ == 0) {  // left out
        input.remove_prefix(1);
        return Step::kMore;
      }
      if (IsIntermediate(c) && length_ + 1 < kMaxHeld) {
        if (intermediates_at_ == 0) intermediates_at_ = length_;
        Take(c, input);
        return Step::kMore;
      }
      if (IsParameter(c) || IsIntermediate(c)) return TooLong(token);  // malformed, or no room
      Take(c, input);
      return EndCsi(token);
    default: return Step::kMore;
  }
}

// A run of digits, ';' and ':' taken at once.
VtTokenizer::Step VtTokenizer::TakeParameters(std::string_view& input, VtToken& token) {
  size_t run = 1;
  while (run < input.size() && IsDigitOrSeparator(input[run])) ++run;
  run = std::min(run, kMaxHeld - length_);
  if (run == 0) return TooLong(token);
  if (in_held_) std::memcpy(held_.data() + length_, input.data(), run);
  length_ += run;
  input.remove_prefix(run);
  return Step::kMore;
}

// Past kMaxHeld: the rest of the sequence, in pieces as the input has
// them, to its final byte.
VtTokenizer::Step VtTokenizer::Overlong(std::string_view& input, VtToken& token) {
  while (!input.empty()) {
    const char c = input[0];
    const bool goes_on = overlong_csi_ ? IsIntermediate(c) || IsParameter(c) : IsIntermediate(c);
    const bool ends = !goes_on && IsPrintable(c);
    if (goes_on || ends) {
      if (length_ == 0) begin_ = input.data();
      ++length_;
      input.remove_prefix(1);
      if (!ends) continue;
      const std::string_view piece(begin_, length_);
      Begin(State::kGround, nullptr);
      return EmitOverlong(token, piece);
    }
    if (length_ > 0) {  // the piece so far first; the byte is read next
      const std::string_view piece(begin_, length_);
      length_ = 0;
      return EmitOverlong(token, piece);
    }
    if (CutsShort(c) || dialect_ == VtDialect::kKeys) {
      Begin(State::kGround, nullptr);
      return Step::kMore;
    }
    input.remove_prefix(1);
    if (c != 0 && c != kDel) return Emit(token, VtToken::Kind::kControl, std::string_view(input.data() - 1, 1));
  }
  return Step::kMore;
}

// A string's body up to the next byte that may end it.
VtTokenizer::Step VtTokenizer::String(std::string_view& input, VtToken& token) {
  size_t at = 0;
  for (; at < input.size(); ++at) {
    const char c = input[at];
    if (c == kEsc || c == kCan || c == kSub || (c == kBel && osc_)) break;
    if (c == kC2 && (at + 1 == input.size() || input[at + 1] == kSt)) break;
  }
  if (at > 0) {
    const std::string_view piece = input.substr(0, at);
    input.remove_prefix(at);
    return Emit(token, VtToken::Kind::kStringData, piece);
  }
  const char c = input[0];
  if (c == kCan || c == kSub) return EndString(token, {});  // read again: a control
  const size_t length = c == kBel ? 1 : 2;
  if (input.size() < length) {  // ESC or C2 at the end: the next input decides
    input.remove_prefix(1);
    state_ = c == kEsc ? State::kStringEscape : State::kStringC2;
    return Step::kMore;
  }
  if (c == kEsc && input[1] != '\\') return EndString(token, {});  // the ESC starts a sequence
  const std::string_view terminator = input.substr(0, length);
  input.remove_prefix(length);
  return EndString(token, terminator);
}

VtTokenizer::Step VtTokenizer::StringEscape(std::string_view& input, VtToken& token) {
  if (input[0] == '\\') {
    input.remove_prefix(1);
    Hold("\x1b\\");
    return EndString(token, Bytes());
  }
  EndString(token, {});
  Begin(State::kEscape, nullptr);
  Hold(std::string_view(&kEsc, 1));
  return Step::kToken;
}

VtTokenizer::Step VtTokenizer::StringC2(std::string_view& input, VtToken& token) {
  if (input[0] == kSt) {
    input.remove_prefix(1);
    Hold("\xc2\x9c");
    return EndString(token, Bytes());
  }
  state_ = State::kString;
  Hold(std::string_view(&kC2, 1));
  return Emit(token, VtToken::Kind::kStringData, Bytes());
}

void VtTokenizer::Begin(State state, const char* at) {
  state_ = state;
  begin_ = at;
  in_held_ = false;
  length_ = 0;
  intermediates_at_ = 0;
}

// False when the sequence has no room left for `c`.
bool VtTokenizer::Take(char c, std::string_view& input) {
  if (length_ == kMaxHeld) return false;
  if (in_held_) held_[length_] = c;
  ++length_;
  input.remove_prefix(1);
  return true;
}

void VtTokenizer::ToHeld() {
  const bool in_sequence = state_ == State::kEscape || state_ == State::kCsiEntry ||
                           state_ == State::kCsiParams || state_ == State::kCsiIntermediates ||
                           state_ == State::kCsiMalformed || state_ == State::kCsiCut;
  if (!in_sequence || in_held_) return;
  std::memmove(held_.data(), begin_, length_);
  in_held_ = true;
}

void VtTokenizer::Hold(std::string_view bytes) {
  std::memcpy(held_.data(), bytes.data(), bytes.size());
  length_ = bytes.size();
  in_held_ = true;
}

std::string_view VtTokenizer::Bytes() const {
  return std::string_view(in_held_ ? held_.data() : begin_, length_);
}

// The sequence so far comes out as given up; the byte that cut it short
// is read again.
VtTokenizer::Step VtTokenizer::GiveUp(VtToken& token) {
  const std::string_view bytes = Bytes();
  Begin(State::kGround, nullptr);
  return bytes.empty() ? Step::kMore : Emit(token, VtToken::Kind::kAbandoned, bytes);
}

VtTokenizer::Step VtTokenizer::TooLong(VtToken& token) {
  if (dialect_ == VtDialect::kTerminal && state_ == State::kCsiParams) {
    CutCsi();
    return Step::kMore;
  }
  const std::string_view bytes = Bytes();
  overlong_csi_ = state_ != State::kEscape;
  Begin(State::kOverlong, nullptr);
  return EmitOverlong(token, bytes);
}

// Back to the last separator held, which goes too: the parameter cut
// there is no parameter. Room is left for the final byte at least.
void VtTokenizer::CutCsi() {
  ToHeld();
  size_t end = length_;
  while (end > params_at_ && held_[end - 1] != ';' && held_[end - 1] != ':') --end;
  length_ = end > params_at_ ? end - 1 : end;
  state_ = State::kCsiCut;
}

VtTokenizer::Step VtTokenizer::EndEscape(VtToken& token) {
  const std::string_view bytes = Bytes();
  Begin(State::kGround, nullptr);
  Emit(token, VtToken::Kind::kEscape, bytes);
  token.intermediates = bytes.substr(1, bytes.size() - 2);
  token.final_byte = bytes.back();
  return Step::kToken;
}

VtTokenizer::Step VtTokenizer::EndCsi(VtToken& token) {
  const std::string_view bytes = Bytes();
  const size_t last = bytes.size() - 1;
  const size_t params_end = intermediates_at_ != 0 ? intermediates_at_ : last;
  Emit(token, VtToken::Kind::kCsi, bytes);
  token.leader = params_at_ == 3 ? bytes[2] : 0;
  token.params = bytes.substr(params_at_, params_end - params_at_);
  token.intermediates = bytes.substr(params_end, last - params_end);
  token.final_byte = bytes[last];
  Begin(State::kGround, nullptr);
  return Step::kToken;
}

VtTokenizer::Step VtTokenizer::EndString(VtToken& token, std::string_view terminator) {
  Begin(State::kGround, nullptr);
  return Emit(token, VtToken::Kind::kStringEnd, terminator);
}

VtTokenizer::Step VtTokenizer::Emit(VtToken& token, VtToken::Kind kind, std::string_view bytes) {
  token = VtToken{};
  token.kind = kind;
  token.bytes = bytes;
  return Step::kToken;
}

VtTokenizer::Step VtTokenizer::EmitOverlong(VtToken& token, std::string_view bytes) {
  Emit(token, VtToken::Kind::kAbandoned, bytes);
  token.overlong = true;
  return Step::kToken;
}

}  // namespace dialmap
