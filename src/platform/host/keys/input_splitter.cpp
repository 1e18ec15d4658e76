#include "platform/host/keys/input_splitter.h"

#include <optional>
#include <utility>

namespace dialmap {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kFocusIn = "\x1b[I";
constexpr std::string_view kFocusOut = "\x1b[O";
constexpr int kMaxFlags = 255;

bool InRange(char c, int low, int high) {
  const auto byte = static_cast<uint8_t>(c);
  return byte >= low && byte <= high;
}

void AppendBytes(std::string_view bytes, std::vector<InputItem>& out) {
  if (bytes.empty()) return;
  if (out.empty() || out.back().kind != InputItem::Kind::kBytes) out.emplace_back();
  out.back().bytes.append(bytes);
}

// CSI ? flags u: the terminal's answer to the host's flags query (the
// child's own queries are answered by the host and never reach it).
std::optional<int> KeyboardFlagsAnswer(std::string_view sequence) {
  if (sequence.size() < 5 || sequence.substr(0, 3) != "\x1b[?" || sequence.back() != 'u') return std::nullopt;
  int flags = 0;
  for (char c : sequence.substr(3, sequence.size() - 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    flags = flags * 10 + (c - '0');
    if (flags > kMaxFlags) return std::nullopt;
  }
  return flags;
}

// A whole CSI sequence as what it is; a closing paste bracket without its
// opening one is no key.
InputItem ItemOfCsi(std::string sequence) {
  InputItem item;
  if (sequence == kPasteEnd) {
    item.kind = InputItem::Kind::kBytes;
  } else if (sequence == kFocusIn) {
    item.kind = InputItem::Kind::kFocusIn;
  } else if (sequence == kFocusOut) {
    item.kind = InputItem::Kind::kFocusOut;
  } else if (const std::optional<int> flags = KeyboardFlagsAnswer(sequence)) {
    item.kind = InputItem::Kind::kKeyboardFlags;
    item.flags = *flags;
  } else if (const std::optional<KittyKeyEvent> key = DecodeKittyKey(sequence)) {
    item.kind = InputItem::Kind::kKey;
    item.key = *key;
  }
  item.bytes = std::move(sequence);
  return item;
}

}  // namespace

void InputSplitter::Feed(std::string_view bytes, std::vector<InputItem>& out) {
  while (!bytes.empty()) {
    size_t used = 0;
    if (state_ == State::kGround) {
      used = FeedGround(bytes, out);
    } else if (state_ == State::kPaste) {
      used = FeedPaste(bytes, out);
    } else if (Step(bytes[0], out)) {
      used = 1;
    }
    // A byte not used ended a sequence: it is read again in the new state.
    bytes.remove_prefix(used);
  }
}

void InputSplitter::Timeout(std::vector<InputItem>& out) {
  if (state_ == State::kEsc || state_ == State::kCsi || state_ == State::kSs3) {
    InputItem& item = out.emplace_back();
    item.kind = InputItem::Kind::kCutKey;
    item.bytes = std::exchange(held_, {});
    state_ = State::kGround;
    return;
  }
  if (state_ != State::kGround) EmitHeld(out);
}

// Plain bytes up to the next ESC, which starts a sequence.
size_t InputSplitter::FeedGround(std::string_view bytes, std::vector<InputItem>& out) {
  const size_t esc = bytes.find(kEsc);
  AppendBytes(bytes.substr(0, esc), out);
  if (esc == std::string_view::npos) return bytes.size();
  held_.assign(1, kEsc);
  state_ = State::kEsc;
  return esc + 1;
}

// The paste's text up to and with its closing bracket.
size_t InputSplitter::FeedPaste(std::string_view bytes, std::vector<InputItem>& out) {
  size_t used = 0;
  while (used < bytes.size() && paste_match_ < kPasteEnd.size()) {
    const char c = bytes[used++];
    if (c == kPasteEnd[paste_match_]) {
      ++paste_match_;
    } else {
      paste_match_ = c == kEsc ? 1 : 0;
    }
  }
  held_.append(bytes.substr(0, used));
  if (paste_match_ == kPasteEnd.size()) {
    EmitHeld(out);
  } else if (held_.size() >= kMaxHeld) {
    AppendBytes(held_, out);  // streams on, still a paste
    held_.clear();
  }
  return used;
}

// One byte of a sequence; false when the byte is no part of it (the
// sequence went out as bytes, the byte is to be read again).
bool InputSplitter::Step(char byte, std::vector<InputItem>& out) {
  switch (state_) {
    case State::kEsc:
      return StepEsc(byte, out);
    case State::kCsi:
      return StepCsi(byte, out);
    case State::kSs3:
      if (!InRange(byte, 0x20, 0x7E)) break;
      held_ += byte;
      EmitHeld(out);
      return true;
    case State::kString:
    case State::kStringEsc:
      return StepString(byte, out);
    case State::kMouse:
      held_ += byte;
      if (--mouse_left_ == 0) EmitHeld(out);
      return true;
    case State::kGround:
    case State::kPaste:
      break;
  }
  EmitHeld(out);
  return false;
}

bool InputSplitter::StepEsc(char byte, std::vector<InputItem>& out) {
  switch (byte) {
    case '[':
      state_ = State::kCsi;
      break;
    case 'O':
      state_ = State::kSs3;
      break;
    case 'P':  // DCS
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
      state_ = State::kString;
      osc_ = byte == ']';
      break;
    case kEsc:
      AppendBytes(held_, out);  // a lone ESC; this one starts afresh
      return true;
    default:
      held_ += byte;  // ESC and a key: Alt in the legacy encoding
      EmitHeld(out);
      return true;
  }
  held_ += byte;
  return true;
}

bool InputSplitter::StepCsi(char byte, std::vector<InputItem>& out) {
  if (held_.size() == 2 && byte == 'M') {
    held_ += byte;  // X10 mouse: three raw bytes follow, whatever they are
    state_ = State::kMouse;
    mouse_left_ = 3;
    return true;
  }
  if (InRange(byte, 0x20, 0x3F)) {
    held_ += byte;
    if (held_.size() >= kMaxSequence) EmitHeld(out);  // noise: its rest comes as bytes
    return true;
  }
  if (!InRange(byte, 0x40, 0x7E)) {
    EmitHeld(out);
    return false;
  }
  held_ += byte;
  EndCsi(out);
  return true;
}

void InputSplitter::EndCsi(std::vector<InputItem>& out) {
  if (held_ == kPasteStart) {
    state_ = State::kPaste;
    paste_match_ = 0;
    return;
  }
  InputItem item = ItemOfCsi(std::move(held_));
  held_.clear();
  state_ = State::kGround;
  if (item.kind == InputItem::Kind::kBytes) {
    AppendBytes(item.bytes, out);
  } else {
    out.push_back(std::move(item));
  }
}

// A string runs to ST (ESC \), or BEL for OSC; any other ESC cuts it short
// and starts a sequence of its own.
bool InputSplitter::StepString(char byte, std::vector<InputItem>& out) {
  if (state_ == State::kStringEsc) {
    if (byte == '\\') {
      held_ += byte;
      EmitHeld(out);
      return true;
    }
    held_.pop_back();
    EmitHeld(out);
    held_.assign(1, kEsc);
    state_ = State::kEsc;
    return false;
  }
  held_ += byte;
  if (byte == kBel && osc_) {
    EmitHeld(out);
  } else if (byte == kEsc) {
    state_ = State::kStringEsc;
  } else if (held_.size() >= kMaxHeld) {
    EmitHeld(out);  // its rest comes as plain bytes
  }
  return true;
}

void InputSplitter::EmitHeld(std::vector<InputItem>& out) {
  AppendBytes(held_, out);
  held_.clear();
  state_ = State::kGround;
  paste_match_ = 0;
}

}  // namespace dialmap
