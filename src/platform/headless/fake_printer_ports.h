// Two printer ports that keep what they are sent, for tests. Either can be
// told to fail.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer_ports.h"

namespace dialmap {

class FakePrinterPorts : public PrinterPorts {
 public:
  struct Port {
    std::vector<std::vector<std::string>> pages;
    std::string fault;  // non-empty: printing fails with this message
  };

  void Swap() override {
    std::swap(table_[0], table_[1]);
    ++swaps_;
  }
  Status PrintLines(const std::vector<std::string>& lines) override {
    Port& port = ports_[table_[0]];
    if (!port.fault.empty()) return Status::Error(port.fault);
    port.pages.push_back(lines);
    return Status::Ok();
  }

  // Port 1 is LPT1, port 2 is LPT2, whatever the table says.
  Port& port(int number) { return ports_[static_cast<size_t>(number - 1)]; }
  bool table_in_order() const { return table_[0] == 0; }
  int swaps() const { return swaps_; }

 private:
  std::array<Port, 2> ports_;
  std::array<size_t, 2> table_{0, 1};
  int swaps_ = 0;
};

}  // namespace dialmap
