// Printer ports whose faults are also told on standard error, for a run
// whose pages go to a pipe: its last screen row, where a fault is shown,
// is seen by nobody. The run goes on as it does on the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/printer_ports.h"

namespace dialmap {

class ReportedPrinterPorts : public PrinterPorts {
 public:
  ReportedPrinterPorts(PrinterPorts& ports, Console& console) : ports_(ports), console_(console) {}

  void Swap() override { ports_.Swap(); }
  Status PrintLines(const std::vector<std::string>& lines) override {
    Status status = ports_.PrintLines(lines);
    if (!status.ok()) console_.WriteErrorLine("dialmap: printer error: " + status.message());
    return status;
  }

 private:
  PrinterPorts& ports_;
  Console& console_;
};

}  // namespace dialmap
