#include "platform/host/session/output_filter.h"

#include <algorithm>
#include <functional>

#include "platform/host/keys/focus_gate.h"
#include "platform/host/vt/vt_params.h"
#include "platform/kitty_keys.h"

namespace dialmap {
namespace {

using Kind = VtToken::Kind;

constexpr char kSo = 0x0e;
constexpr char kSi = 0x0f;

// The first piece of an overlong sequence holds its ESC; the rest of it
// comes in pieces without one.
bool ContinuesOverlong(const VtToken& token) { return token.overlong && token.bytes.front() != '\x1b'; }

}  // namespace

// What goes on to the terminal: the tokens that go on as they came are
// joined while they lie one after another in the input, and appended in
// one go; the filter's own bytes come after what is joined so far.
class OutputFilter::Output {
 public:
  Output(std::string_view input, std::string& to_terminal, std::string& to_child)
      : input_(input), to_terminal_(to_terminal), to_child_(to_child) {}

  void Forward(std::string_view bytes) {
    if (!InInput(bytes)) {  // held by the tokenizer until its next call
      terminal().append(bytes);
    } else if (bytes.data() == end_) {
      end_ += bytes.size();
    } else {
      Flush();
      begin_ = bytes.data();
      end_ = begin_ + bytes.size();
    }
  }
  std::string& terminal() {
    Flush();
    return to_terminal_;
  }
  std::string& child() { return to_child_; }
  void Flush() {
    to_terminal_.append(begin_, end_);
    begin_ = end_ = nullptr;
  }

 private:
  bool InInput(std::string_view bytes) const {
    const std::less_equal<const char*> at_most;
    return at_most(input_.data(), bytes.data()) && at_most(bytes.data() + bytes.size(), input_.data() + input_.size());
  }

  std::string_view input_;
  std::string& to_terminal_;
  std::string& to_child_;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
};

OutputFilter::OutputFilter(int host_flags, bool host_focus_reports)
    : host_flags_(host_flags), host_focus_reports_(host_focus_reports) {
  host_pushed_[0] = host_flags != 0;
}

void OutputFilter::Feed(std::string_view bytes, std::string& to_terminal, std::string& to_child) {
  if (bytes.empty()) return;
  if (resume_ == Resume::kResend) {
    to_terminal += string_start_;
    resume_ = Resume::kGoOn;
  }
  Output out(bytes, to_terminal, to_child);
  VtToken token;
  while (tokenizer_.Next(bytes, token)) Take(token, out);
  out.Flush();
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
  if (in_string_) {
    resume_ = string_start_.size() <= kMaxResent ? Resume::kResend : Resume::kDrop;
  } else if (tokenizer_.overlong()) {
    resume_ = Resume::kDrop;
  } else {
    return {};
  }
  return std::string(kEndUnfinished);
}

std::vector<int>& OutputFilter::kitty_stack() {
  return modes_.kitty_stacks[modes_.alt_screen != 0 ? 1 : 0];
}

void OutputFilter::Take(const VtToken& token, Output& out) {
  if (resume_ == Resume::kDrop && Dropped(token)) return;
  switch (token.kind) {
    case Kind::kAscii:
    case Kind::kUtf8: return out.Forward(token.bytes);
    case Kind::kControl:
      if (token.bytes[0] == kSo || token.bytes[0] == kSi) modes_.shift = token.bytes[0] == kSo ? 1 : 0;
      return out.Forward(token.bytes);
    case Kind::kEscape: return Escape(token, out);
    case Kind::kCsi: return Csi(token, out);
    case Kind::kStringStart:
      in_string_ = true;
      string_start_.assign(token.bytes);
      return out.Forward(token.bytes);
    case Kind::kStringData: return StringPiece(token, out);
    case Kind::kStringEnd:
      in_string_ = false;
      return out.Forward(token.bytes);
    case Kind::kAbandoned:
      // Cancelled or malformed: no further than the terminal would take it.
      if (token.overlong) out.Forward(token.bytes);
      return;
  }
}

// After Interrupt took the terminal out of a string or an overlong
// sequence, the rest of it goes no further. Controls inside an overlong
// sequence still act, as inside any sequence.
bool OutputFilter::Dropped(const VtToken& token) {
  if (in_string_) {
    if (token.kind == Kind::kStringEnd) {
      in_string_ = false;
      resume_ = Resume::kGoOn;
    }
    return true;
  }
  const bool rest = ContinuesOverlong(token);
  const bool inside = rest || token.kind == Kind::kControl;
  if (!tokenizer_.overlong() || !inside) resume_ = Resume::kGoOn;
  return rest;
}

// On to the terminal; its start kept, to send it again.
void OutputFilter::StringPiece(const VtToken& token, Output& out) {
  out.Forward(token.bytes);
  if (string_start_.size() > kMaxResent) return;
  string_start_.append(token.bytes.substr(0, kMaxResent + 1 - string_start_.size()));
}

void OutputFilter::Escape(const VtToken& token, Output& out) {
  const std::string_view intermediates = token.intermediates;
  const char final_byte = token.final_byte;
  if (intermediates.size() == 1 && intermediates[0] >= '(' && intermediates[0] <= '+') {
    modes_.charsets[intermediates[0] - '('] = final_byte;
  } else if (intermediates.empty()) {
    switch (final_byte) {
      case 'c': return HardReset(token, out);
      case '7': SaveCursor(); break;
      case '8': RestoreCursor(); break;
      case '=':
      case '>': modes_.application_keypad = final_byte == '='; break;
      default: break;
    }
  }
  out.Forward(token.bytes);
}

// Sub-parameters belong to SGR: a terminal acts on no other sequence that
// has them, and neither does the shadow.
void OutputFilter::Csi(const VtToken& token, Output& out) {
  const char final_byte = token.final_byte;
  const char leader = token.leader;
  const bool plain = token.intermediates.empty();
  if (final_byte == 'm' && leader == 0) return out.Forward(token.bytes);  // the commonest, first
  if (plain && final_byte == 'u' && leader != 0 && host_flags_ != 0) return Kitty(leader, token.params, out);
  if (token.params.find(':') != std::string_view::npos) return out.Forward(token.bytes);
  if (plain && (final_byte == 'h' || final_byte == 'l') && (leader == 0 || leader == '?')) {
    return ModeChange(token, out);
  }
  if (leader == 0) Plain(token.params, token.intermediates, final_byte);
  out.Forward(token.bytes);
  // DECSTR, or XTRESTORE of saved DEC modes: either may drop the reports.
  const bool soft_reset = leader == 0 && token.intermediates == "!" && final_byte == 'p';
  const bool restore = plain && leader == '?' && final_byte == 'r';
  if (host_focus_reports_ && (soft_reset || restore)) out.terminal() += kFocusReportsOn;
}

// The sequences without a leader that the filter keeps track of.
void OutputFilter::Plain(std::string_view params, std::string_view inter, char final_byte) {
  if (inter.empty() && final_byte == 'r') {
    const int top = VtParams::Value(params, 0);
    const int bottom = VtParams::Value(params, 1);
    if (bottom != 0 && bottom <= top) return;
    modes_.top_margin = top <= 1 && bottom == 0 ? 0 : std::max(top, 1);
    modes_.bottom_margin = bottom;
  } else if (inter == " " && final_byte == 'q') {
    modes_.cursor_style = VtParams::Value(params, 0);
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
void OutputFilter::Kitty(char leader, std::string_view params, Output& out) {
  std::vector<int>& stack = kitty_stack();
  const int flags = VtParams::Value(params, 0);
  if (leader == '>') {
    stack.push_back(flags);
    if (stack.size() > kMaxKittyStack) stack.erase(stack.begin());
  } else if (leader == '<') {
    const size_t count = static_cast<size_t>(std::max(flags, 1));
    stack.resize(stack.size() - std::min(count, stack.size()));
  } else if (leader == '=') {
    if (stack.empty()) stack.push_back(0);
    const int how = VtParams::Value(params, 1, 1);
    if (how == 1) stack.back() = flags;
    if (how == 2) stack.back() |= flags;
    if (how == 3) stack.back() &= ~flags;
  } else if (leader == '?') {
    out.child() += "\x1b[?" + std::to_string(child_kitty_flags()) + "u";
  }
}

// A change of screen takes the host's flags along: popped from the screen
// left, pushed on the screen entered (the terminal keeps a stack per screen).
void OutputFilter::ModeChange(const VtToken& token, Output& out) {
  const bool dec = token.leader == '?';
  const bool set = token.final_byte == 'h';
  const bool was_alternate = modes_.alt_screen != 0;
  bool focus_off = false;
  for (VtParams fields(token.params); !fields.done();) {
    const int mode = fields.Next().value(-1);
    focus_off = focus_off || (dec && !set && mode == 1004);
    if (dec) {
      DecMode(mode, set);
    } else if (mode == 4 || mode == 20) {
      (mode == 4 ? modes_.insert : modes_.newline) = set;
    }
  }
  const bool alternate = modes_.alt_screen != 0;
  if (was_alternate && !alternate && host_pushed_[1]) {
    out.terminal() += kitty::kPopFlags;
    host_pushed_[1] = false;
  }
  out.Forward(token.bytes);
  if (focus_off && host_focus_reports_) out.terminal() += kFocusReportsOn;
  if (!was_alternate && alternate && host_flags_ != 0) {
    out.terminal() += kitty::PushFlags(host_flags_);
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
void OutputFilter::HardReset(const VtToken& token, Output& out) {
  out.Forward(token.bytes);
  modes_ = ChildModes{};
  saved_ = Saved{};
  host_pushed_ = {};
  if (host_focus_reports_) out.terminal() += kFocusReportsOn;
  if (host_flags_ == 0) return;
  out.terminal() += kitty::PushFlags(host_flags_);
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
