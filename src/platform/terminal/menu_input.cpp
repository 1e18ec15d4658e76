/*
 * Queues the keys parsed from the terminal's bytes beside the bytes themselves, so that whatever
 * follows the last key taken can be handed on unparsed.
 */
#include "platform/terminal/menu_input.h"

#include <utility>

namespace dialmap {

void MenuInput::Add(std::string_view bytes) {
  const size_t offset = bytes_.size();
  bytes_.append(bytes);
  std::vector<size_t> ends;
  for (Key& key : parser_.Feed(bytes, ends)) keys_.push_back(std::move(key));
  for (size_t end : ends) ends_.push_back(offset + end);
}

std::optional<Key> MenuInput::Next() {
  if (keys_.empty()) return std::nullopt;
  Key key = std::move(keys_.front());
  const size_t end = ends_.front();
  keys_.erase(keys_.begin());
  ends_.erase(ends_.begin());
  bytes_.erase(0, end);
  // The ends count from the front of bytes_, which has just been cut: with ends 1 and 4, taking
  // the first key leaves the other ending at 3.
  for (size_t& later : ends_) later -= end;
  return key;
}

// Only the open sequence is left: its bytes are used up either way.
void MenuInput::Timeout() {
  bytes_.clear();
  for (Key& key : parser_.Timeout()) {
    keys_.push_back(std::move(key));
    ends_.push_back(0);
  }
}

std::string MenuInput::TakeRest() {
  std::string rest = std::move(bytes_);
  *this = MenuInput(source_);
  return rest;
}

}  // namespace dialmap
