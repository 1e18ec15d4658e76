// Arbitrary bytes through the tokenizer, in each dialect (the first byte
// picks it, the next where to cut): fed in two pieces or a byte at a time,
// each from a buffer of its own, the tokens are those of the input fed
// whole; every token is well formed; keys keep every byte in its place; a
// flush leaves nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cut_input.h"
#include "platform/host/vt/token_log.h"
#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap {
namespace {

using Kind = VtToken::Kind;

constexpr VtDialect kDialects[] = {VtDialect::kTerminal, VtDialect::kKeys, VtDialect::kRelay};

bool All(std::string_view bytes, bool (*is)(unsigned char)) {
  for (char c : bytes) {
    if (!is(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool WellFormed(const VtToken& t) {
  const std::string_view b = t.bytes;
  const auto in = [](char c, int low, int high) {
    return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high;
  };
  const auto intermediates = [](unsigned char c) { return c >= 0x20 && c < 0x30; };
  switch (t.kind) {
    case Kind::kAscii: return !b.empty() && All(b, [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
    case Kind::kUtf8: return !b.empty() && All(b, [](unsigned char c) { return c >= 0x80; });
    case Kind::kControl: return b.size() == 1 && (in(b[0], 0, 0x1f) || b[0] == 0x7f);
    case Kind::kEscape:
      return b.size() >= 2 && b.size() <= VtTokenizer::kMaxHeld && b[0] == 0x1b && in(t.final_byte, 0x30, 0x7e) &&
             All(t.intermediates, intermediates) && b == "\x1b" + std::string(t.intermediates) + t.final_byte;
    case Kind::kCsi:
      return b.size() <= VtTokenizer::kMaxHeld && (t.leader == 0 || in(t.leader, '<', '?')) &&
             t.params.find_first_not_of("0123456789;:") == std::string_view::npos &&
             All(t.intermediates, intermediates) && in(t.final_byte, 0x40, 0x7e) &&
             b == "\x1b[" + (t.leader ? std::string(1, t.leader) : "") + std::string(t.params) +
                      std::string(t.intermediates) + t.final_byte;
    case Kind::kStringStart: return b.size() == 2 && b[0] == 0x1b && b[1] == t.final_byte;
    case Kind::kStringData: return !b.empty();
    case Kind::kStringEnd: return b.empty() || b == "\x07" || b == "\x1b\\" || b == "\xc2\x9c";
    case Kind::kAbandoned: return !b.empty();
  }
  return false;
}

// The tokens of the input fed in `pieces`, each copied into a buffer that
// is spoilt once read, so that no token may point into it afterwards.
testing::TokenLog Tokens(const std::vector<std::string_view>& pieces, VtDialect dialect) {
  VtTokenizer tokenizer(dialect);
  testing::TokenLog log;
  VtToken token;
  for (std::string_view bytes : pieces) {
    std::string buffer(bytes);
    std::string_view piece = buffer;
    while (tokenizer.Next(piece, token)) {
      if (!WellFormed(token)) std::abort();
      log.Add(token);
    }
    buffer.assign(buffer.size(), '\x1b');
  }
  while (tokenizer.Flush(token)) {
    if (!WellFormed(token)) std::abort();
    log.Add(token);
  }
  if (tokenizer.pending()) std::abort();
  return log;
}

void Check(VtDialect dialect, const fuzz::CutInput& input) {
  const std::vector<std::vector<std::string_view>> feedings = fuzz::Feedings(input);
  const testing::TokenLog whole = Tokens(feedings[0], dialect);
  for (const auto& pieces : feedings) {
    if (Tokens(pieces, dialect).Describe() != whole.Describe()) std::abort();
  }
  const std::string joined = whole.Joined();
  if (dialect == VtDialect::kKeys ? joined != input.bytes : joined.size() > input.bytes.size()) std::abort();
}

}  // namespace
}  // namespace dialmap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  uint8_t choice = 0;
  fuzz::CutInput input;
  if (fuzz::TakeChoiceAndCutInput(data, size, choice, input)) Check(kDialects[choice % 3], input);
  return 0;
}
