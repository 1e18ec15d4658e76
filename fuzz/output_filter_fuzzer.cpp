// Arbitrary child output through the output filter, the first byte
// choosing whether the host keeps kitty flags and focus reports, the next
// where to cut. Fed in two pieces or a byte at a time, with no menu, the
// terminal gets what the output fed whole gives it, the child the same
// answers, and the modes are the same; with the menu between every two
// pieces, each Interrupt ends what is unfinished once at most; either way,
// with host flags, no kitty keyboard sequence of the child's reaches the
// terminal, only the host's own push and pop (a sequence too long to hold
// goes on as it came, for the terminal to cut).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cut_input.h"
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

// The output fed in `pieces`, each from a buffer of its own; with `menus`,
// the menu comes between every two.
Fed FeedInPieces(const std::vector<std::string_view>& pieces, int host_flags, bool focus, bool menus) {
  OutputFilter filter(host_flags, focus);
  Fed fed;
  for (size_t i = 0; i < pieces.size(); ++i) {
    filter.Feed(std::string(pieces[i]), fed.terminal, fed.child);
    if (!menus || i + 1 == pieces.size()) continue;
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
  uint8_t choice = 0;
  fuzz::CutInput input;
  if (!fuzz::TakeChoiceAndCutInput(data, size, choice, input)) return 0;
  const int host_flags = (choice & 1) != 0 ? kHostFlags : 0;
  const bool focus = (choice & 2) != 0;
  const std::vector<std::vector<std::string_view>> feedings = fuzz::Feedings(input);
  const Fed whole = FeedInPieces(feedings[0], host_flags, focus, false);
  if (host_flags != 0 && !OnlyHostKittySequences(whole.terminal)) std::abort();
  for (const auto& pieces : feedings) {
    const Fed cut = FeedInPieces(pieces, host_flags, focus, false);
    if (cut.terminal != whole.terminal || cut.child != whole.child || !(cut.modes == whole.modes)) std::abort();
    const Fed menus = FeedInPieces(pieces, host_flags, focus, true);
    if (host_flags != 0 && !OnlyHostKittySequences(menus.terminal)) std::abort();
  }
  return 0;
}
