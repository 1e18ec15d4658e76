// Arbitrary terminal input, fed in arbitrary pieces with timeouts between
// them: the items' bytes, joined, are the input whatever the cuts; a key
// item's bytes decode to its event; consecutive bytes are one item; and
// nothing stays pending after a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cut_input.h"
#include "platform/host/keys/input_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  InputSplitter splitter;
  std::vector<InputItem> items;
  std::string input;
  fuzz::FeedTimedPieces(
      data, size,
      [&](std::string_view piece) {
        input += piece;
        splitter.Feed(piece, items);
      },
      [&] {
        splitter.Timeout(items);
        if (splitter.pending()) std::abort();
      });
  splitter.Timeout(items);
  std::string joined;
  for (size_t k = 0; k < items.size(); ++k) {
    const InputItem& item = items[k];
    if (item.bytes.empty()) std::abort();
    if (item.kind == InputItem::Kind::kBytes && k > 0 && items[k - 1].kind == InputItem::Kind::kBytes) std::abort();
    if (item.kind == InputItem::Kind::kKey && DecodeKittyKey(item.bytes) != item.key) std::abort();
    joined += item.bytes;
  }
  if (joined != input) std::abort();
  return 0;
}
