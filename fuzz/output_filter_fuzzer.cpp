// Arbitrary child output through the output filter, the first byte
// choosing whether the host keeps kitty flags and focus reports, and
// where the pieces are cut and the menu comes in between. Fed in pieces,
// with no menu, the terminal gets what the output fed whole gives it, the
// child the same answers, and the modes are the same; with menus, each
// Interrupt ends what is unfinished once at most; either way, with host
// flags, no kitty keyboard sequence of the child's reaches the terminal,
// only the host's own push and pop (a sequence too long to hold goes on
// as it came, for the terminal to cut).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_pieces.h"
#include "platform/host/session/output_filter.h"
#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap {
namespace {

constexpr int kHostFlags = 31;

struct Fed {
  std::string terminal;
  std::string child;
  ChildModes modes;
};

// `input` in pieces of up to `most` bytes, their sizes from `seed`; with
// `menus`, the menu comes after some of them.
Fed FeedInPieces(std::string_view input, int host_flags, bool focus, size_t most, uint32_t seed, bool menus) {
  OutputFilter filter(host_flags, focus);
  Fed fed;
  while (!input.empty()) {
    const std::string piece(NextPiece(input, most, seed));  // a buffer of its own
    filter.Feed(piece, fed.terminal, fed.child);
    if (!menus || (seed & 0x300) != 0) continue;
    const std::string ended = filter.Interrupt();
    if (!ended.empty() && ended != kEndUnfinished) std::abort();
    if (!filter.Interrupt().empty()) std::abort();
    fed.terminal += "\x1b[?1049hMENU\x1b[?1049l";
  }
  fed.modes = filter.modes();
  return fed;
}

// Every kitty keyboard sequence in `terminal` is the host's push of its
// flags or its pop.
bool OnlyHostKittySequences(std::string_view terminal) {
  VtTokenizer reader(VtDialect::kRelay);
  VtToken token;
  while (reader.Next(terminal, token)) {
    const bool kitty = token.kind == VtToken::Kind::kCsi && token.final_byte == 'u' && token.leader != 0 &&
                       token.intermediates.empty();
    if (kitty && token.bytes != "\x1b[>31u" && token.bytes != "\x1b[<u") return false;
  }
  return true;
}

}  // namespace
}  // namespace dialmap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  if (size == 0) return 0;
  const int host_flags = (data[0] & 1) != 0 ? kHostFlags : 0;
  const bool focus = (data[0] & 2) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const Fed whole = FeedInPieces(input, host_flags, focus, input.size() + 1, 0, false);
  const Fed cut = FeedInPieces(input, host_flags, focus, data[0] / 4 % 64 + 1, data[0], false);
  if (cut.terminal != whole.terminal || cut.child != whole.child || !(cut.modes == whole.modes)) std::abort();
  const Fed menus = FeedInPieces(input, host_flags, focus, data[0] / 4 % 64 + 1, data[0], true);
  if (host_flags != 0 && (!OnlyHostKittySequences(whole.terminal) || !OnlyHostKittySequences(menus.terminal))) {
    std::abort();
  }
  return 0;
}
