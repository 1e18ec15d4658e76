#include "e2e/harness/kitty_output_scanner.h"

#include <cstdlib>
#include <optional>

namespace dialmap::e2e {
namespace {

constexpr char kEsc = '\x1b';
// A longer CSI is no control of ours; libvterm may deal with it.
constexpr size_t kMaxHeld = 64;

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }

// The n-th parameter (from 0) of "a;b", or `fallback` when left out.
int Parameter(std::string_view list, int n, int fallback) {
  for (int i = 0; i < n; ++i) {
    const size_t semicolon = list.find(';');
    if (semicolon == std::string_view::npos) return fallback;
    list.remove_prefix(semicolon + 1);
  }
  const std::string_view field = list.substr(0, list.find(';'));
  return field.empty() ? fallback : std::atoi(std::string(field).c_str());
}

// `body` is what lies between CSI and the final u.
std::optional<KittyControl> Decode(std::string_view body) {
  if (body.empty()) return std::nullopt;
  const std::string_view params = body.substr(1);
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
  using Kind = KittyControl::Kind;
  switch (body[0]) {
    case '?': return KittyControl{Kind::kQuery};
    case '>': return KittyControl{Kind::kPush, Parameter(params, 0, 0)};
    case '<': return KittyControl{Kind::kPop, Parameter(params, 0, 1)};
    case '=': return KittyControl{Kind::kSet, Parameter(params, 0, 0), Parameter(params, 1, 1)};
    default: return std::nullopt;
  }
}

}  // namespace

void KittyOutputScanner::Feed(std::string_view bytes, const PassSink& pass,
                              const ControlSink& control) {
  size_t start = 0;  // the first byte of `bytes` not yet passed on or held
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (state_ == State::kGround) {
      if (c != kEsc) continue;
      if (i > start) pass(bytes.substr(start, i - start));
      held_.assign(1, c);
      state_ = State::kEscape;
    } else {
      Step(c, pass, control);
    }
    start = i + 1;
  }
  if (state_ == State::kGround && start < bytes.size()) pass(bytes.substr(start));
}

void KittyOutputScanner::Step(char c, const PassSink& pass, const ControlSink& control) {
  if (c == kEsc) {  // an unfinished sequence cut short by a new one
    pass(held_);
    held_.assign(1, c);
    state_ = State::kEscape;
    return;
  }
  held_ += c;
  if (state_ == State::kEscape && c == '[') {
    state_ = State::kCsi;
    return;
  }
  if (state_ == State::kCsi && (IsParameterByte(c) || IsIntermediateByte(c)) &&
      held_.size() < kMaxHeld) {
    return;
  }
  if (!(state_ == State::kCsi && c == 'u' && TakeControl(control))) pass(held_);
  if (state_ == State::kEscape && c == 'c') control(KittyControl{KittyControl::Kind::kReset});
  held_.clear();
  state_ = State::kGround;
}

bool KittyOutputScanner::TakeControl(const ControlSink& control) {
  const std::optional<KittyControl> decoded =
      Decode(std::string_view(held_).substr(2, held_.size() - 3));
  if (decoded) control(*decoded);
  return decoded.has_value();
}

}  // namespace dialmap::e2e
