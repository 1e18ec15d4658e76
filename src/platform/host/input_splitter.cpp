#include "platform/host/input_splitter.h"

// Not built yet: everything goes to the child as bytes.
namespace dialmap {

void InputSplitter::Feed(std::string_view bytes, std::vector<InputItem>& out) {
  if (bytes.empty()) return;
  InputItem item;
  item.bytes = std::string(bytes);
  out.push_back(std::move(item));
}

void InputSplitter::Timeout(std::vector<InputItem>&) {}

}  // namespace dialmap
