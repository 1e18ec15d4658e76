#include "platform/host/keys/keyboard_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/host/vt/vt_params.h"
#include "platform/host/util/deadline_poll.h"

namespace dialmap {
namespace {

using Clock = std::chrono::steady_clock;

// The numbers of a parameter string "12;5"; nullopt unless each is one.
std::optional<std::vector<int>> Numbers(std::string_view params) {
  std::vector<int> numbers;
  for (VtParams fields(params); !fields.done();) {
    const VtField field = fields.Next();
    if (field.parts() > 1 || field.value(-1) < 0) return std::nullopt;
    numbers.push_back(field.value());
  }
  return numbers;
}

}  // namespace

std::string ProbeQuery() { return "\x1b[?u\x1b[6n\x1b[?1004$p\x1b[c"; }

// True when the control sequence is one of the four answers (and noted).
bool ProbeReplyParser::TakeAnswer(const VtToken& sequence) {
  const char final_byte = sequence.final_byte;
  const bool private_marker = sequence.leader == '?';
  if (sequence.leader != 0 && !private_marker) return false;
  if (private_marker && final_byte == 'c') {
    result_.answered = true;  // DA1: its parameters do not matter
    return true;
  }
  if (private_marker && final_byte == 'y' && sequence.intermediates == "$") return TakeModeReport(sequence.params);
  const std::optional<std::vector<int>> numbers = Numbers(sequence.params);
  if (!numbers || !sequence.intermediates.empty()) return false;
  if (private_marker && final_byte == 'u' && numbers->size() == 1 && !result_.kitty) {
    result_.kitty = true;
    return true;
  }
  if (!private_marker && final_byte == 'R' && numbers->size() == 2 && result_.cursor_row < 0 &&
      numbers->at(0) >= 1 && numbers->at(1) >= 1) {
    result_.cursor_row = numbers->at(0) - 1;
    result_.cursor_col = numbers->at(1) - 1;
    return true;
  }
  return false;
}

// DECRPM: "1004;Ps", the state of the one mode asked about.
bool ProbeReplyParser::TakeModeReport(std::string_view params) {
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers || numbers->size() != 2 || numbers->at(0) != 1004 || numbers->at(1) > 4 ||
      result_.focus_mode != 0) {
    return false;
  }
  result_.focus_mode = numbers->at(1);
  return true;
}

// Once the DA1 answer is in, the rest was typed after the answers.
void ProbeReplyParser::Feed(std::string_view bytes) {
  VtToken token;
  while (!done() && tokenizer_.Next(bytes, token)) {
    if (token.kind != VtToken::Kind::kCsi || !TakeAnswer(token)) result_.other_bytes.append(token.bytes);
  }
  if (done()) result_.other_bytes.append(bytes);
}

ProbeResult ProbeReplyParser::Finish() {
  VtToken token;
  while (tokenizer_.Flush(token)) result_.other_bytes.append(token.bytes);
  return result_;
}

ProbeResult ProbeTerminal(int in_fd, int out_fd, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  ProbeReplyParser parser;
  if (!WriteAllUntil(out_fd, ProbeQuery(), deadline)) return parser.Finish();
  char buffer[256];
  while (!parser.done() && PollUntil(in_fd, POLLIN, deadline)) {
    const ssize_t n = read(in_fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    if (n > 0) parser.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  return parser.Finish();
}

}  // namespace dialmap
