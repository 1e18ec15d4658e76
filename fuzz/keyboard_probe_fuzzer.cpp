// Arbitrary bytes as the terminal's answers to the keyboard probe (the
// first byte says where to cut): fed whole, in two pieces or a byte at a
// time, the parser finds the same answers and keeps the same other bytes;
// those are the input's own bytes in order, all of them when no control
// sequence or string came; and the answers it took, written as a terminal
// writes them, are taken again the same with nothing left over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cut_input.h"
#include "platform/host/keys/keyboard_probe.h"

namespace dialmap {
namespace {

bool Same(const ProbeResult& a, const ProbeResult& b) {
  return a.answered == b.answered && a.kitty == b.kitty &&
         a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col && a.focus_mode == b.focus_mode &&
         a.cursor_style == b.cursor_style && a.other_bytes == b.other_bytes;
}

ProbeResult Parse(const std::vector<std::string_view>& pieces) {
  ProbeReplyParser parser;
  for (std::string_view piece : pieces) parser.Feed(piece);
  const bool done = parser.done();
  ProbeResult result = parser.Finish();
  if (done != result.answered) std::abort();
  return result;
}

bool IsSubsequence(std::string_view part, std::string_view whole) {
  size_t at = 0;
  for (char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

// The answers taken, as a terminal writes them, DA1 last.
std::string Rewritten(const ProbeResult& r) {
  std::string out;
  if (r.kitty) out += "\x1b[?1u";
  if (r.cursor_row >= 0) {
    out += "\x1b[" + std::to_string(r.cursor_row + 1) + ";" + std::to_string(r.cursor_col + 1) + "R";
  }
  if (r.focus_mode != 0) out += "\x1b[?1004;" + std::to_string(r.focus_mode) + "$y";
  if (r.cursor_style >= 0) out += "\x1bP1$r" + std::to_string(r.cursor_style) + " q\x1b\\";
  if (r.answered) out += "\x1b[?62c";
  return out;
}

}  // namespace
}  // namespace dialmap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  fuzz::CutInput input;
  if (!fuzz::TakeCutInput(data, size, input)) return 0;
  const std::string_view bytes = input.bytes;
  const std::vector<std::vector<std::string_view>> feedings = fuzz::Feedings(input);
  const ProbeResult whole = Parse(feedings[0]);
  for (const auto& pieces : feedings) {
    if (!Same(Parse(pieces), whole)) std::abort();
  }

  if (!IsSubsequence(whole.other_bytes, bytes)) std::abort();
  const bool no_sequence = bytes.find("\x1b[") == std::string_view::npos &&
                           bytes.find("\x1bP") == std::string_view::npos;
  if (no_sequence && !Same(whole, ProbeResult{.other_bytes = std::string(bytes)})) std::abort();

  ProbeResult again = Parse({Rewritten(whole)});
  if (!again.other_bytes.empty()) std::abort();
  again.other_bytes = whole.other_bytes;
  if (!Same(again, whole)) std::abort();
  return 0;
}
