// A headless program on a small data directory: BURBANK, VAN NUYS and a
// few other cities with some prefixes assigned.
#pragma once

#include <string>
#include <vector>

#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap::testing {

// A row of a three-column list: entries at columns 1, 27 and 55.
inline std::string Columns(std::string a, std::string b, std::string c) {
  a.resize(26, ' ');
  b.resize(28, ' ');
  return a + b + c;
}

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    data().SetCity(1, "BURBANK");
    data().SetCity(16, "Van Nuys");
    data().SetCity(20, "glendale");
    data().SetCity(40, "LOS ANGELES 2");
    data().SetCity(130, "SAN DIEGO");
    data().SetEntry(1, 555, 16);   // 818-555 VAN NUYS
    data().SetEntry(2, 555, 40);   // 213-555 LOS ANGELES 2
    data().SetEntry(4, 555, 130);  // 619-555 SAN DIEGO
    data().SetEntry(7, 555, 5);    // 310-555 -> an all-blank record
    data().SetEntry(1, 201, 1);
    data().SetEntry(1, 999, 1);
    ClearPane(p);
  }

  TestDataDir& data() { return h.data; }
  std::string Line(int row) { return RowTrimmed(h.video(), row); }
  uint8_t Attr(int row, int col) { return AttrAt(h.video(), row, col); }

  HeadlessProgram h;
  Program& p = h.program;
  static constexpr uint8_t kNormal = 0x17;
  static constexpr uint8_t kBright = 0x1E;
};

}  // namespace dialmap::testing
