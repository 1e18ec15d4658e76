#include "platform/host/keys/keyboard_probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/host/vt/csi_params.h"
#include "platform/host/util/deadline_poll.h"

namespace dialmap {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEsc = '\x1b';
// A control sequence longer than this is no answer of ours (and no key).
constexpr size_t kLongestSequence = 64;

// Where the control sequence that starts `bytes` (with ESC [) ends: the
// index after its final byte; 0 when it is cut off, npos when the bytes
// cannot be one.
size_t SequenceEnd(std::string_view bytes) {
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return std::string_view::npos;
  }
  return bytes.size() < kLongestSequence ? 0 : std::string_view::npos;
}

// Where the string that starts `bytes` (with ESC P) ends, if it can be a
// DECRQSS answer: the index after its ST; 0 when it is cut off, npos
// when it cannot be one (Alt+Shift+P typed, say).
size_t ReportStringEnd(std::string_view bytes) {
  constexpr std::string_view kReportBytes = "0123456789$r q";
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    if (bytes[i] == kEsc) {
      if (i + 1 == bytes.size()) return 0;
      return bytes[i + 1] == '\\' ? i + 2 : std::string_view::npos;
    }
    if (kReportBytes.find(bytes[i]) == std::string_view::npos) return std::string_view::npos;
  }
  return bytes.size() < kLongestSequence ? 0 : std::string_view::npos;
}

// The numbers of a parameter string "12;5"; nullopt unless all are digits.
std::optional<std::vector<int>> Numbers(std::string_view params) {
  std::vector<int> numbers;
  bool all_numbers = true;
  csi::ForEachParam(params, [&](std::string_view param) {
    numbers.push_back(csi::ParamValue(param, -1));
    all_numbers = all_numbers && numbers.back() >= 0;
  });
  if (!all_numbers) return std::nullopt;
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

// `sequence` is a whole CSI: ESC [ parameters final. True when it is one of
// the four answers (and noted).
bool ProbeReplyParser::TakeAnswer(std::string_view sequence) {
  const char final_byte = sequence.back();
  std::string_view params = sequence.substr(2, sequence.size() - 3);
  const bool private_marker = !params.empty() && params.front() == '?';
  if (private_marker) params.remove_prefix(1);
  if (private_marker && final_byte == 'c') {
    result_.answered = true;  // DA1: its parameters do not matter
    return true;
  }
  if (private_marker && final_byte == 'y' && params.ends_with('$')) return TakeModeReport(params);
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers) return false;
  if (private_marker && final_byte == 'u' && numbers->size() == 1 && !result_.kitty) {
    result_.kitty = true;
    result_.kitty_flags = numbers->front();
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

// DECRPM: "1004;Ps$", the state of the one mode asked about.
bool ProbeReplyParser::TakeModeReport(std::string_view params) {
  params.remove_suffix(1);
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
// and 1: the style is what counts).
bool ProbeReplyParser::TakeStyleReport(std::string_view sequence) {
  std::string_view body = sequence.substr(2, sequence.size() - 4);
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

void ProbeReplyParser::Feed(std::string_view bytes) {
  held_.append(bytes);
  std::string_view rest = held_;
  while (!rest.empty() && !done()) {
    if (rest.front() != kEsc) {
      const size_t plain = std::min(rest.find(kEsc), rest.size());
      result_.other_bytes.append(rest.substr(0, plain));
      rest.remove_prefix(plain);
      continue;
    }
    if (rest.size() < 2) break;  // a lone ESC: perhaps a sequence begins
    const bool report_string = rest[1] == 'P';
    size_t end = rest[1] == '[' ? SequenceEnd(rest) : report_string ? ReportStringEnd(rest) : 1;
    if (end == 0) break;  // cut off: wait for the rest
    if (end == std::string_view::npos) end = 1;  // not a sequence: ESC is a byte
    const std::string_view sequence = rest.substr(0, end);
    const bool taken = end > 1 && (report_string ? TakeStyleReport(sequence) : TakeAnswer(sequence));
    if (!taken) result_.other_bytes.append(sequence);
    rest.remove_prefix(end);
  }
  if (done()) {
    result_.other_bytes.append(rest);  // typed after the answers
    rest = {};
  }
  held_ = std::string(rest);
}

ProbeResult ProbeReplyParser::Finish() {
  result_.other_bytes += held_;
  held_.clear();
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
