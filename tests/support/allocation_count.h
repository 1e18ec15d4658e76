// How many times operator new has run in this program: for tests that a
// unit allocates nothing once it runs. Linked only into the tests that
// ask, as it replaces the global operator new.
#pragma once

#include <cstddef>

namespace dialmap::testing {

size_t AllocationCount();

}  // namespace dialmap::testing
