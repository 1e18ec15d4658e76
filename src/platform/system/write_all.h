// Writing the whole of a buffer to a descriptor, through short writes,
// interrupted ones and, on a non-blocking descriptor, a full one (waited
// for in poll).
#pragma once

#include <string_view>

namespace dialmap {

// 0, or the errno of the write that failed (EIO for one that wrote
// nothing).
int WriteAll(int fd, std::string_view bytes);

}  // namespace dialmap
