#include "platform/host/session/output_filter.h"

#include <algorithm>
#include <cstring>

#include "platform/host/vt/csi_params.h"
#include "platform/host/keys/focus_gate.h"
#include "platform/kitty_keys.h"

namespace dialmap {
namespace {

constexpr char kEsc = 0x1b;
constexpr char kBel = 0x07;
constexpr char kSo = 0x0e;
constexpr char kSi = 0x0f;

using csi::Cancels;
using csi::IsControl;
using csi::IsLeader;
using csi::IsParameter;
using csi::StartsString;

// A control sequence taken apart: CSI leader params intermediates final.
struct Sequence {
  char leader = 0;
  std::string_view params;
  std::string_view intermediates;
  char final_byte = 0;
};

Sequence Parse(std::string_view held) {
  Sequence seq;
  std::string_view body = held.substr(2);
  seq.final_byte = body.back();
  body.remove_suffix(1);
  if (!body.empty() && IsLeader(body[0])) {
    seq.leader = body[0];
    body.remove_prefix(1);
  }
  const size_t end = std::min(body.find_first_not_of("0123456789;:"), body.size());
  seq.params = body.substr(0, end);
  seq.intermediates = body.substr(end);
  return seq;
}

}  // namespace

OutputFilter::OutputFilter(int host_flags, bool host_focus_reports)
    : host_flags_(host_flags), host_focus_reports_(host_focus_reports) {
  host_pushed_[0] = host_flags != 0;
}

void OutputFilter::Feed(std::string_view bytes, std::string& to_terminal, std::string& to_child) {
  const Output out{to_terminal, to_child};
  if (bytes.empty()) return;
  if (resume_ == Resume::kResend) {
    out.to_terminal += string_start_;
    resume_ = Resume::kGoOn;
  }
  out.to_terminal += utf8_tail_;
  utf8_tail_.clear();
  size_t at = 0;
  while (at < bytes.size()) {
    switch (state_) {
      case State::kGround: at += Ground(bytes.substr(at), out); break;
      case State::kString: at += InString(bytes.substr(at), out); break;
      case State::kStringEscape:
        if (bytes[at] == '\\') {
          if (resume_ != Resume::kDrop) out.to_terminal += "\x1b\\";
          state_ = State::kGround;
          ++at;
        } else {
          held_.assign(1, kEsc);
          state_ = State::kEscape;
        }
        resume_ = Resume::kGoOn;
        break;
      case State::kEscape: Escape(bytes[at++], out); break;
      case State::kCsi:
        at += csi::TakeParameters(bytes.substr(at), held_, kMaxHeld);
        if (at < bytes.size()) Csi(bytes[at++], out);
        break;
      case State::kCsiOverlong: CsiOverlong(bytes[at++], out); break;
    }
  }
}

int OutputFilter::child_kitty_flags() const {
  const std::vector<int>& stack = modes_.kitty_stacks[modes_.alt_screen != 0 ? 1 : 0];
  return stack.empty() ? 0 : stack.back();
}

void OutputFilter::Resized() {
  modes_.top_margin = 0;
  modes_.bottom_margin = 0;
}

std::string OutputFilter::Interrupt() {
  if (resume_ != Resume::kGoOn) return {};  // the terminal is out of it already
  if (state_ == State::kString || state_ == State::kStringEscape) {
    resume_ = string_start_.size() <= kMaxResent ? Resume::kResend : Resume::kDrop;
  } else if (state_ == State::kCsiOverlong) {
    resume_ = Resume::kDrop;
  } else {
    return {};
  }
  return std::string(kEndUnfinished);
}

std::vector<int>& OutputFilter::kitty_stack() {
  return modes_.kitty_stacks[modes_.alt_screen != 0 ? 1 : 0];
}

// Plain text goes on as it is, but for a character the read cut, which
// waits for its end; only the last shift (SO or SI) in it counts.
size_t OutputFilter::Ground(std::string_view bytes, Output out) {
  const void* esc = std::memchr(bytes.data(), kEsc, bytes.size());
  const size_t run = esc == nullptr ? bytes.size() : static_cast<const char*>(esc) - bytes.data();
  const void* so = memrchr(bytes.data(), kSo, run);
  const void* si = memrchr(bytes.data(), kSi, run);
  if (so != nullptr || si != nullptr) modes_.shift = so > si ? 1 : 0;
  if (esc == nullptr) {
    const size_t cut = csi::UnfinishedTail(bytes);
    out.to_terminal.append(bytes.substr(0, run - cut));
    utf8_tail_.assign(bytes.substr(run - cut));
    return run;
  }
  out.to_terminal.append(bytes.substr(0, run));
  held_.assign(1, kEsc);
  state_ = State::kEscape;
  return run + 1;
}

// A string streams on up to its end (BEL, ST, CAN or SUB); an ESC in it
// waits for the next byte, which says whether it ends the string.
size_t OutputFilter::InString(std::string_view bytes, Output out) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c != kEsc && c != kBel && !Cancels(c)) continue;
    StringBytes(bytes.substr(0, c == kEsc ? at : at + 1), out);
    state_ = c == kEsc ? State::kStringEscape : State::kGround;
    if (state_ == State::kGround) resume_ = Resume::kGoOn;
    return at + 1;
  }
  StringBytes(bytes, out);
  return bytes.size();
}

// On to the terminal unless dropped; its start kept, to send it again.
void OutputFilter::StringBytes(std::string_view bytes, Output out) {
  if (resume_ == Resume::kDrop) return;
  out.to_terminal.append(bytes);
  if (string_start_.size() > kMaxResent) return;
  string_start_.append(bytes.substr(0, kMaxResent + 1 - string_start_.size()));
}

// What a byte does inside an escape or control sequence whatever the
// sequence is: ESC starts another, CAN and SUB cancel it, other controls
// act at once. False for the sequence's own bytes.
bool OutputFilter::Interrupts(char c, Output out) {
  if (c == kEsc) {
    held_.assign(1, kEsc);
    state_ = State::kEscape;
  } else if (Cancels(c)) {
    out.to_terminal += c;
    state_ = State::kGround;
  } else if (IsControl(c)) {
    if (c == kSo || c == kSi) modes_.shift = c == kSo ? 1 : 0;
    out.to_terminal += c;
  } else {
    return false;
  }
  return true;
}

void OutputFilter::Escape(char c, Output out) {
  if (Interrupts(c, out)) return;
  if (held_.size() == 1 && c == '[') {
    held_ += c;
    state_ = State::kCsi;
  } else if (held_.size() == 1 && StartsString(c)) {
    string_start_ = held_ + c;
    out.to_terminal += string_start_;
    state_ = State::kString;
  } else if (c >= 0x20 && c < 0x30) {
    if (held_.size() < kMaxHeld) held_ += c;
  } else {
    held_ += c;
    EndEscape(out);
  }
}

void OutputFilter::EndEscape(Output out) {
  state_ = State::kGround;
  if (held_ == "\x1b" "c") return HardReset(out);
  if (held_ == "\x1b" "7") SaveCursor();
  if (held_ == "\x1b" "8") RestoreCursor();
  if (held_ == "\x1b=" || held_ == "\x1b>") modes_.application_keypad = held_[1] == '=';
  if (held_.size() == 3 && std::strchr("()*+", held_[1]) != nullptr) {
    modes_.charsets[held_[1] - '('] = held_[2];
  }
  out.to_terminal += held_;
}

void OutputFilter::Csi(char c, Output out) {
  if (Interrupts(c, out)) return;
  if (IsParameter(c)) {
    held_ += c;
    if (held_.size() <= kMaxHeld) return;
    out.to_terminal += held_;
    state_ = State::kCsiOverlong;
  } else {
    held_ += c;
    EndCsi(out);
  }
}

void OutputFilter::CsiOverlong(char c, Output out) {
  if (!Interrupts(c, out)) {
    if (resume_ != Resume::kDrop) out.to_terminal += c;
    if (!IsParameter(c)) state_ = State::kGround;
  }
  if (state_ != State::kCsiOverlong) resume_ = Resume::kGoOn;
}

void OutputFilter::EndCsi(Output out) {
  state_ = State::kGround;
  const Sequence seq = Parse(held_);
  const bool plain = seq.intermediates.empty();
  const char final_byte = seq.final_byte;
  if (plain && final_byte == 'u' && seq.leader != 0 && host_flags_ != 0) {
    return Kitty(seq.leader, seq.params, out);
  }
  if (plain && (final_byte == 'h' || final_byte == 'l') && (seq.leader == 0 || seq.leader == '?')) {
    return ModeChange(seq.params, seq.leader == '?', final_byte == 'h', out);
  }
  if (seq.leader == 0) Plain(seq.params, seq.intermediates, final_byte);
  out.to_terminal += held_;
  // DECSTR, or XTRESTORE of saved DEC modes: either may drop the reports.
  const bool soft_reset = seq.leader == 0 && seq.intermediates == "!" && final_byte == 'p';
  const bool restore = plain && seq.leader == '?' && final_byte == 'r';
  if (host_focus_reports_ && (soft_reset || restore)) out.to_terminal += kFocusReportsOn;
}

// The sequences without a leader that the filter keeps track of.
void OutputFilter::Plain(std::string_view params, std::string_view inter, char final_byte) {
  if (inter.empty() && final_byte == 'r') {
    const int top = csi::NthParam(params, 0);
    const int bottom = csi::NthParam(params, 1);
    if (bottom != 0 && bottom <= top) return;
    modes_.top_margin = top <= 1 && bottom == 0 ? 0 : std::max(top, 1);
    modes_.bottom_margin = bottom;
  } else if (inter == " " && final_byte == 'q') {
    modes_.cursor_style = csi::NthParam(params, 0);
  } else if (inter == "!" && final_byte == 'p') {
    SoftReset();
  } else if (inter.empty() && params.empty() && final_byte == 's') {
    SaveCursor();
  } else if (inter.empty() && params.empty() && final_byte == 'u') {
    RestoreCursor();
  }
}

std::string OutputFilter::Release() {
  host_flags_ = 0;
  host_focus_reports_ = false;
  const int flags = child_kitty_flags();
  return flags != 0 ? kitty::PushFlags(flags) : std::string();
}

// The child's own flags, per screen, never sent on: push, pop, set, query.
void OutputFilter::Kitty(char leader, std::string_view params, Output out) {
  std::vector<int>& stack = kitty_stack();
  const int flags = csi::NthParam(params, 0);
  if (leader == '>') {
    stack.push_back(flags);
    if (stack.size() > kMaxKittyStack) stack.erase(stack.begin());
  } else if (leader == '<') {
    const size_t count = static_cast<size_t>(std::max(flags, 1));
    stack.resize(stack.size() - std::min(count, stack.size()));
  } else if (leader == '=') {
    if (stack.empty()) stack.push_back(0);
    const int how = csi::NthParam(params, 1, 1);
    if (how == 1) stack.back() = flags;
    if (how == 2) stack.back() |= flags;
    if (how == 3) stack.back() &= ~flags;
  } else if (leader == '?') {
    out.to_child += "\x1b[?" + std::to_string(child_kitty_flags()) + "u";
  }
}

// A change of screen takes the host's flags along: popped from the screen
// left, pushed on the screen entered (the terminal keeps a stack per screen).
void OutputFilter::ModeChange(std::string_view params, bool dec, bool set, Output out) {
  const bool was_alternate = modes_.alt_screen != 0;
  bool focus_off = false;
  csi::ForEachParam(params, [&](std::string_view param) {
    const int mode = csi::ParamValue(param, -1);
    focus_off = focus_off || (dec && !set && mode == 1004);
    if (dec) {
      DecMode(mode, set);
    } else if (mode == 4 || mode == 20) {
      (mode == 4 ? modes_.insert : modes_.newline) = set;
    }
  });
  const bool alternate = modes_.alt_screen != 0;
  if (was_alternate && !alternate && host_pushed_[1]) {
    out.to_terminal += kitty::kPopFlags;
    host_pushed_[1] = false;
  }
  out.to_terminal += held_;
  if (focus_off && host_focus_reports_) out.to_terminal += kFocusReportsOn;
  if (!was_alternate && alternate && host_flags_ != 0) {
    out.to_terminal += kitty::PushFlags(host_flags_);
    host_pushed_[1] = true;
  }
}

void OutputFilter::DecMode(int mode, bool set) {
  switch (mode) {
    case 1: modes_.application_cursor = set; break;
    case 5: modes_.reverse_video = set; break;
    case 6: modes_.origin = set; break;
    case 7: modes_.autowrap = set; break;
    case 25: modes_.cursor_visible = set; break;
    case 9: case 1000: case 1001: case 1002: case 1003:
      modes_.mouse_tracking = set ? mode : 0;
      break;
    case 1005: case 1006: case 1015:
      if (set || modes_.mouse_encoding == mode) modes_.mouse_encoding = set ? mode : 0;
      break;
    case 1004: modes_.focus_reports = set; break;
    case 2004: modes_.bracketed_paste = set; break;
    case 1048: set ? SaveCursor() : RestoreCursor(); break;
    case 1049:
      if (set) SaveCursor();
      SwitchScreen(set, mode);
      if (!set) RestoreCursor();
      break;
    case 47: case 1047: SwitchScreen(set, mode); break;
    default: break;
  }
}

void OutputFilter::SwitchScreen(bool alternate, int mode) {
  if (alternate && modes_.alt_screen == 0) modes_.alt_screen = mode;
  if (!alternate) modes_.alt_screen = 0;
}

// RIS: everything as at power-on, the host's flags and focus reports gone
// with the rest and asked for again.
void OutputFilter::HardReset(Output out) {
  out.to_terminal += held_;
  modes_ = ChildModes{};
  saved_ = Saved{};
  host_pushed_ = {};
  if (host_focus_reports_) out.to_terminal += kFocusReportsOn;
  if (host_flags_ == 0) return;
  out.to_terminal += kitty::PushFlags(host_flags_);
  host_pushed_[0] = true;
}

// DECSTR, as xterm does it: the screen, the mouse and the flags stay.
void OutputFilter::SoftReset() {
  modes_.application_cursor = false;
  modes_.application_keypad = false;
  modes_.origin = false;
  modes_.autowrap = true;
  modes_.insert = false;
  modes_.cursor_visible = true;
  modes_.cursor_style = -1;
  modes_.top_margin = 0;
  modes_.bottom_margin = 0;
  modes_.charsets = {'B', 'B', 'B', 'B'};
  modes_.shift = 0;
  saved_ = Saved{};
}

void OutputFilter::RestoreCursor() {
  modes_.origin = saved_.origin;
  modes_.charsets = saved_.charsets;
  modes_.shift = saved_.shift;
}

}  // namespace dialmap
