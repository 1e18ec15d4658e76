// Replies, errors and events come malloc'd from xcb; this frees them.
#pragma once

#include <cstdlib>
#include <memory>

namespace dialmap {

struct FreeXcbReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

}  // namespace dialmap
