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

// The longest DECRQSS answer held to be read: a longer string is typed.
constexpr size_t kLongestReport = 64;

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

// st takes the kitty query (CSI ? u) for CSI u, the cursor restored from
// its saved place: the cursor is saved just before (ESC 7) and put back
// just after (ESC 8), where the query leaves it anyway elsewhere.
std::string ProbeQuery(bool ask_cursor_style) {
  std::string query = "\x1b" "7\x1b[?u\x1b" "8\x1b[6n\x1b[?1004$p";
  if (ask_cursor_style) query += "\x1bP$q q\x1b\\";
  return query + "\x1b[c";
}

// True when the control sequence is one of the answers (and noted).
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

// DECRQSS's answer, "ESC P 1 $ r Ps SP q ST", or "ESC P 0 $ r ST"
// from a terminal that does not know the question (older xterms swap 0
// and 1: the style is what counts). `body` lies between ESC P and ST.
bool ProbeReplyParser::TakeStyleReport(std::string_view body) {
  if (body.size() < 3 || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "$r") {
    return false;
  }
  body.remove_prefix(3);
  if (body.empty()) return true;
  if (!body.ends_with(" q")) return false;
  body.remove_suffix(2);
  const std::optional<std::vector<int>> numbers = Numbers(body);
  if (!numbers || numbers->size() != 1 || result_.cursor_style >= 0) return false;
  result_.cursor_style = numbers->front();
  return true;
}

// Once the DA1 answer is in, the rest was typed after the answers.
void ProbeReplyParser::Feed(std::string_view bytes) {
  VtToken token;
  while (!done() && tokenizer_.Next(bytes, token)) Take(token);
  if (done()) result_.other_bytes.append(bytes);
}

// A control sequence may be an answer, a DCS string the style's; the
// rest is typing.
void ProbeReplyParser::Take(const VtToken& token) {
  using Kind = VtToken::Kind;
  const bool report = !report_.empty();
  if (token.kind == Kind::kCsi && TakeAnswer(token)) return;
  if (token.kind == Kind::kStringStart && token.final_byte == 'P') {
    report_.assign(token.bytes);
  } else if (token.kind == Kind::kStringData && report) {
    HoldReport(token.bytes);
  } else if (token.kind == Kind::kStringEnd && report) {
    EndReport(token.bytes);
  } else {
    result_.other_bytes.append(token.bytes);
  }
}

void ProbeReplyParser::HoldReport(std::string_view bytes) {
  report_.append(bytes);
  if (report_.size() <= kLongestReport) return;
  result_.other_bytes.append(report_);  // too long to be an answer: typed
  report_.clear();
}

void ProbeReplyParser::EndReport(std::string_view terminator) {
  const std::string_view body = std::string_view(report_).substr(2);
  if (terminator != "\x1b\\" || !TakeStyleReport(body)) result_.other_bytes.append(report_).append(terminator);
  report_.clear();
}

ProbeResult ProbeReplyParser::Finish() {
  VtToken token;
  while (tokenizer_.Flush(token)) Take(token);
  return result_;
}

ProbeResult ProbeTerminal(int in_fd, int out_fd, std::chrono::milliseconds timeout,
                          bool ask_cursor_style) {
  const auto deadline = Clock::now() + timeout;
  ProbeReplyParser parser;
  if (!WriteAllUntil(out_fd, ProbeQuery(ask_cursor_style), deadline)) return parser.Finish();
  char buffer[256];
  while (!parser.done() && PollUntil(in_fd, POLLIN, deadline)) {
    const ssize_t n = read(in_fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    if (n > 0) parser.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  return parser.Finish();
}

}  // namespace dialmap
