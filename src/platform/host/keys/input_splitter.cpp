#include "platform/host/keys/input_splitter.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace dialmap {
namespace {

using Kind = VtToken::Kind;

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
bool IsKeyboardFlagsAnswer(std::string_view sequence) {
  if (sequence.size() < 5 || sequence.substr(0, 3) != "\x1b[?" || sequence.back() != 'u') return false;
  int flags = 0;
  for (char c : sequence.substr(3, sequence.size() - 4)) {
    if (c < '0' || c > '9') return false;
    flags = flags * 10 + (c - '0');
    if (flags > kMaxFlags) return false;
  }
  return true;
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
  } else if (IsKeyboardFlagsAnswer(sequence)) {
    item.kind = InputItem::Kind::kKeyboardFlags;
  } else if (const std::optional<KittyKeyEvent> key = DecodeKittyKey(sequence)) {
    item.kind = InputItem::Kind::kKey;
    item.key = *key;
  }
  item.bytes = std::move(sequence);
  return item;
}

}  // namespace

void InputSplitter::Feed(std::string_view bytes, std::vector<InputItem>& out) {
  VtToken token;
  while (!bytes.empty()) {
    if (state_ != State::kTokens) {
      FeedRaw(bytes, out);
    } else if (tokenizer_.Next(bytes, token)) {
      Take(token, out);
    }
  }
}

// What is unfinished goes out: a key sequence the tokenizer holds (a lone
// ESC, a CSI) or an SS3 key as kCutKey, the rest as bytes. An ESC held at
// the end of a string was to end it.
void InputSplitter::Timeout(std::vector<InputItem>& out) {
  if (state_ == State::kSs3) {
    InputItem& item = out.emplace_back();
    item.kind = InputItem::Kind::kCutKey;
    item.bytes = std::exchange(held_, {});
    state_ = State::kTokens;
    return;
  }
  if (state_ != State::kTokens) return EmitHeld(out);
  VtToken token;
  bool after_string = false;
  while (tokenizer_.Flush(token)) {
    const bool key = token.kind == Kind::kAbandoned && !after_string &&
                     (token.bytes == "\x1b" || token.bytes.starts_with("\x1b["));
    after_string = token.kind == Kind::kStringEnd;
    if (!key) {
      Take(token, out);
      continue;
    }
    InputItem& item = out.emplace_back();
    item.kind = InputItem::Kind::kCutKey;
    item.bytes = token.bytes;
  }
}

// The bytes after a token that the splitter reads itself.
void InputSplitter::FeedRaw(std::string_view& bytes, std::vector<InputItem>& out) {
  switch (state_) {
    case State::kPaste: bytes.remove_prefix(FeedPaste(bytes, out)); return;
    case State::kSs3:  // a key byte, else the ESC O alone and the byte read again
      if (InRange(bytes[0], 0x20, 0x7E)) {
        held_ += bytes[0];
        bytes.remove_prefix(1);
      }
      return EmitHeld(out);
    case State::kMouse: {  // whatever they are
      const size_t taken = std::min(bytes.size(), static_cast<size_t>(mouse_left_));
      held_.append(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
      mouse_left_ -= static_cast<int>(taken);
      if (mouse_left_ == 0) EmitHeld(out);
      return;
    }
    case State::kTokens: return;
  }
}

// The paste's text up to and with its closing bracket.
size_t InputSplitter::FeedPaste(std::string_view bytes, std::vector<InputItem>& out) {
  size_t used = 0;
  while (used < bytes.size() && paste_match_ < kPasteEnd.size()) {
    const char c = bytes[used++];
    if (c == kPasteEnd[paste_match_]) {
      ++paste_match_;
    } else {
      paste_match_ = c == kPasteEnd[0] ? 1 : 0;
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

void InputSplitter::Take(const VtToken& token, std::vector<InputItem>& out) {
  switch (token.kind) {
    case Kind::kEscape:
      if (token.bytes == "\x1bO") {
        held_.assign(token.bytes);
        state_ = State::kSs3;
        return;
      }
      break;  // ESC and a key: Alt in the legacy encoding
    case Kind::kCsi: return Csi(token, out);
    case Kind::kStringStart:
    case Kind::kStringData:
    case Kind::kStringEnd: return String(token, out);
    default: break;
  }
  AppendBytes(token.bytes, out);
}

// A paste and an X10 mouse report go on past the token; any other control
// sequence is what it is. A closing paste bracket without its opening one
// is no key.
void InputSplitter::Csi(const VtToken& token, std::vector<InputItem>& out) {
  if (token.bytes == kPasteStart || token.bytes == "\x1b[M") {
    held_.assign(token.bytes);
    state_ = token.bytes == kPasteStart ? State::kPaste : State::kMouse;
    paste_match_ = 0;
    mouse_left_ = 3;
    return;
  }
  InputItem item = ItemOfCsi(std::string(token.bytes));
  if (item.kind == InputItem::Kind::kBytes) {
    AppendBytes(item.bytes, out);
  } else {
    out.push_back(std::move(item));
  }
}

// A string is held to its end, up to kMaxHeld bytes; the rest of a longer
// one goes on as it comes.
void InputSplitter::String(const VtToken& token, std::vector<InputItem>& out) {
  if (token.kind == Kind::kStringStart) {
    held_.clear();
    streaming_ = false;
  }
  if (streaming_) {
    AppendBytes(token.bytes, out);
  } else {
    held_.append(token.bytes);
  }
  if (token.kind == Kind::kStringEnd) {
    AppendBytes(std::exchange(held_, {}), out);
  } else if (!streaming_ && held_.size() >= kMaxHeld) {
    AppendBytes(std::exchange(held_, {}), out);
    streaming_ = true;
  }
}

void InputSplitter::EmitHeld(std::vector<InputItem>& out) {
  AppendBytes(held_, out);
  held_.clear();
  state_ = State::kTokens;
  paste_match_ = 0;
}

}  // namespace dialmap
