/*
 * Splits the terminal stream into text and sequences and hands the sink either bytes for the
 * emulator or a named event. Feed is the way in: Ground takes text up to the next ESC, then
 * Escape, Csi, CsiOverlong and String take what follows. An escape or control sequence is gathered
 * in held_ and goes nowhere until its final byte, when EndEscape or EndCsi decides what the sink
 * is told. state_, held_ and character_ last from one Feed to the next, so the stream may be cut
 * anywhere.
 */
#include "platform/host/shadow_scanner.h"

#include <cstring>
#include <limits>

#include "platform/host/csi_params.h"

namespace dialmap {
namespace {

using csi::Cancels;
using csi::ForEachParam;
using csi::IsContinuation;
using csi::IsControl;
using csi::IsLeader;
using csi::IsParameter;
using csi::ParamValue;
using csi::StartsString;
using csi::UnfinishedTail;
using csi::Utf8Length;

constexpr char kEsc = 0x1b;
constexpr char kBel = 0x07;

// NUL and DEL neither act inside a sequence nor end it.
bool Ignored(char c) { return c == 0 || c == 0x7f; }

// The sequence with its parameters from the kMaxParams-th separator on
// left out.
std::string_view Clamped(std::string_view seq, std::string& clamped) {
  // The caller owns the string because the view returned may point into it. A sequence with few
  // enough parameters comes back as it was, without a copy.
  int separators = 0;
  for (size_t at = 2; at < seq.size(); ++at) {
    if (seq[at] != ';') continue;
    // The 16th separator stands before the 17th parameter, so 17 parameters and an H become the
    // first 16 and the H. Only bytes 0x30 to 0x3f are skipped, which keeps intermediates and the
    // final byte.
    if (++separators < ShadowScanner::kMaxParams) continue;
    size_t end = at;
    while (end < seq.size() && seq[end] >= 0x30 && seq[end] < 0x40) ++end;
    clamped.assign(seq.substr(0, at)).append(seq.substr(end));
    return clamped;
  }
  return seq;
}

}  // namespace

void ShadowScanner::Feed(std::string_view bytes) {
  // A character begun in the last feed has to be settled before anything else is read, or its
  // remaining bytes would go out apart from their start.
  size_t at = character_.empty() ? 0 : CompleteCharacter(bytes);
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      at += Ground(bytes.substr(at));
      continue;
    }
    // Parameters are taken as a run, which may use up the feed, hence the check before the next
    // byte is read.
    if (state_ == State::kCsi) at += csi::TakeParameters(bytes.substr(at), held_, kMaxHeld);
    if (at == bytes.size()) break;
    const char c = bytes[at++];
    switch (state_) {
      case State::kEscape: Escape(c); break;
      case State::kCsi: Csi(c); break;
      case State::kCsiOverlong: CsiOverlong(c); break;
      case State::kString:
      case State::kStringEscape: String(c); break;
      case State::kGround: break;
    }
  }
}

size_t ShadowScanner::CompleteCharacter(std::string_view bytes) {
  const size_t length = Utf8Length(static_cast<unsigned char>(character_[0]));
  size_t at = 0;
  while (at < bytes.size() && character_.size() < length && IsContinuation(bytes[at])) {
    character_ += bytes[at++];
  }
  // A full character goes out, and so does one broken off by another byte, which is left for Feed
  // to read. If the feed merely ran out, the part stays held: E2 82 waits for AC.
  if (character_.size() == length || at < bytes.size()) {
    EmulateText(character_);
    character_.clear();
  }
  return at;
}

// C1 controls written in UTF-8 (U+0080-U+009F, C2 80 to C2 9F) are
// dropped: libvterm takes them for characters of width -1 and walks the
// cursor off the screen. A C2 not followed at once by the rest of a
// character goes too, or libvterm would finish it later, after a control
// or a sequence.
void ShadowScanner::EmulateText(std::string_view text) {
  size_t start = 0;
  size_t from = 0;
  // `start` is the first byte not yet sent and `from` is where the search goes on. For a C2 85 b,
  // "a" is sent, both move to 3 past the pair, and "b" goes out after the loop. C2 A9 is a real
  // character, so only `from` moves and it stays in the run.
  while (const void* found = std::memchr(text.data() + from, '\xc2', text.size() - from)) {
    const size_t at = static_cast<const char*>(found) - text.data();
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    from = at + 1;
    if (next >= 0xa0 && next < 0xc0) continue;
    if (at > start) sink_.Text(text.substr(start, at - start));
    if (next >= 0x80 && next < 0xa0) ++from;
    start = from;
  }
  if (text.size() > start) sink_.Text(text.substr(start));
}

size_t ShadowScanner::Ground(std::string_view bytes) {
  const void* esc = std::memchr(bytes.data(), kEsc, bytes.size());
  if (esc == nullptr) {
    const size_t tail = UnfinishedTail(bytes);
    EmulateText(bytes.substr(0, bytes.size() - tail));
    // The tail waits here for the next feed's CompleteCharacter. Before an ESC nothing is held
    // back, since no later byte could finish the character.
    character_.assign(bytes.substr(bytes.size() - tail));
    return bytes.size();
  }
  const size_t run = static_cast<const char*>(esc) - bytes.data();
  EmulateText(bytes.substr(0, run));
  held_.assign(1, kEsc);
  state_ = State::kEscape;
  return run + 1;
}

// As libvterm: controls act inside a sequence, CAN and SUB cancel it, ESC
// starts another, a byte of 0x80 and above after ESC is dropped.
void ShadowScanner::Escape(char c) {
  if (c == kEsc) {
    held_.assign(1, kEsc);
  } else if (Cancels(c)) {
    state_ = State::kGround;
  } else if (Ignored(c) || static_cast<unsigned char>(c) >= 0x80) {
  } else if (IsControl(c)) {
    // The control goes out at once while held_ waits, so it takes effect before the sequence it
    // stands in.
    sink_.Emulate(std::string_view(&c, 1));
  } else if (held_.size() == 1 && c == '[') {
    // Only straight after ESC do these bytes open a control sequence or a string; after an
    // intermediate they are final bytes, which EndEscape drops.
    held_ += c;
    state_ = State::kCsi;
  } else if (held_.size() == 1 && StartsString(c)) {
    state_ = State::kString;
  } else if (c < 0x30) {
    // Intermediates past the limit are lost, but the final byte is still added, so the sequence
    // ends where it should.
    if (held_.size() < kMaxHeld) held_ += c;
  } else {
    held_ += c;
    EndEscape();
  }
}

void ShadowScanner::EndEscape() {
  state_ = State::kGround;
  // libvterm takes ESC ( [ for CSI, ESC ( P for DCS; xterm for nothing.
  if (held_.size() > 2 && (held_.back() == '[' || StartsString(held_.back()))) return;
  // The literals are in two pieces because c, 7 and 8 are hex digits and would be read as part of
  // \x1b.
  if (held_ == "\x1b" "c") {
    sink_.BeforeHardReset();
    left_right_margins_ = false;
  }
  sink_.Emulate(held_);
  // Told after the emulator has acted, since the sink reads the saved position back from it.
  if (held_ == "\x1b" "7") sink_.CursorSaved();
  if (held_ == "\x1b" "8") sink_.CursorRestored();
}

void ShadowScanner::Csi(char c) {
  if (c == kEsc) {
    held_.assign(1, kEsc);
    state_ = State::kEscape;
  } else if (Cancels(c)) {
    state_ = State::kGround;
  } else if (Ignored(c)) {
  } else if (IsControl(c)) {
    sink_.Emulate(std::string_view(&c, 1));
  } else if (IsParameter(c)) {
    if (held_.size() < kMaxHeld) {
      held_ += c;
      return;
    }
    // The last parameter may be cut short, so it goes with its separator: 1;2;34 becomes 1;2. A
    // lone parameter has no separator and stays as far as it was read.
    const size_t cut = held_.find_last_of(";:");
    if (cut != std::string::npos && cut >= 2) held_.erase(cut);
    state_ = State::kCsiOverlong;
  } else {
    held_ += c;
    EndCsi();
  }
}

// Past kMaxHeld the parameters go unread up to the final byte.
void ShadowScanner::CsiOverlong(char c) {
  if (IsParameter(c) || Ignored(c)) return;
  if (IsControl(c) && c != kEsc && !Cancels(c)) return sink_.Emulate(std::string_view(&c, 1));
  // Whatever ends the skipping, be it a final byte, ESC, CAN or SUB, is handled by Csi as if the
  // sequence had been of normal length.
  state_ = State::kCsi;
  Csi(c);
}

void ShadowScanner::String(char c) {
  if (state_ == State::kStringEscape) {
    if (c == '\\') {
      state_ = State::kGround;
      return;
    }
    // An ESC without a backslash ends the string and starts a sequence of its own, so held_ and
    // state_ are set up before Escape reads this byte.
    held_.assign(1, kEsc);
    state_ = State::kEscape;
    Escape(c);
    return;
  }
  if (c == kEsc) state_ = State::kStringEscape;
  if (c == kBel || Cancels(c)) state_ = State::kGround;
}

void ShadowScanner::EndCsi() {
  state_ = State::kGround;
  // held_ is at least ESC, [ and a final byte here, so the body is not empty. The views point into
  // held_, which must not change while they are in use.
  std::string_view body = std::string_view(held_).substr(2);
  const char final_byte = body.back();
  body.remove_suffix(1);
  std::string_view leader;
  if (!body.empty() && IsLeader(body[0])) {
    leader = body.substr(0, 1);
    body.remove_prefix(1);
  }
  const bool plain = body.find_first_not_of("0123456789;") == std::string_view::npos;
  const bool numbers = body.find_first_not_of("0123456789;:") == std::string_view::npos;
  const bool no_args = leader.empty() && body.empty();
  // The order of the branches matters: special cases come first, and what reaches the last one
  // goes to the emulator. CSI s with left and right margins on falls through to there and so sets
  // margins.
  if (plain && (final_byte == 'h' || final_byte == 'l') && (leader.empty() || leader == "?")) {
    SplitModes(leader, body, final_byte);
  } else if (no_args && final_byte == 's' && !left_right_margins_) {
    sink_.Emulate("\x1b" "7");
    sink_.CursorSaved();
  } else if (no_args && final_byte == 'u') {
    sink_.Emulate("\x1b" "8");
    sink_.CursorRestored();
  } else if (numbers && leader.empty() && final_byte == 'b') {
    const int count = csi::NthParam(body, 0);
    // No count or 0 means once. A negative result becomes the largest int, which the sink cuts to
    // the number of cells on the screen.
    sink_.Repeat(count == 0 ? 1 : count < 0 ? std::numeric_limits<int>::max() : count);
  } else if (held_ == "\x1b[!p") {
    left_right_margins_ = false;
    sink_.SoftReset();
  } else if (numbers && leader.empty() && final_byte == 'm') {
    sink_.Sgr(body);
  } else if (body.find(':') != std::string_view::npos) {
    // Sub-parameters belong to SGR: xterm and kitty take nothing else with them.
  } else {
    std::string clamped;
    sink_.Emulate(Clamped(held_, clamped));
  }
}

void ShadowScanner::SplitModes(std::string_view leader, std::string_view params, char final_byte) {
  const bool set = final_byte == 'h';
  const bool dec = leader == "?";
  ForEachParam(params, [&](std::string_view param) {
    // Empty parameters are skipped, so ?1049;;25h goes on as ?1049h and ?25h, and a bare CSI h
    // sends nothing.
    if (param.empty()) return;
    const int mode = ParamValue(param);
    if (dec && mode == 47) {
      sink_.AltScreen47(set);
      return;
    }
    std::string one = "\x1b[";
    one.append(leader).append(param) += final_byte;
    sink_.Emulate(one);
    if (dec && mode == 69) left_right_margins_ = set;
    // Modes 1048 and 1049 save the cursor when set and restore it when reset, so the sink has to
    // save or restore its pen with it.
    if (dec && (mode == 1048 || mode == 1049)) set ? sink_.CursorSaved() : sink_.CursorRestored();
  });
}

}  // namespace dialmap
