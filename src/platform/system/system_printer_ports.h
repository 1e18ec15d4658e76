// The two printer ports on a Linux system. Each entry of the port table is
// a destination:
//   "|command args"  a print command, run directly (no shell; the arguments
//                    are split at blanks) with the page on its standard
//                    input as UTF-8 lines. Its output is discarded; the
//                    first line of its error output explains a failure.
//   a path           a character device (/dev/lp0) gets the page raw, in
//                    code page 437 with CR LF; any other path is a file to
//                    which the page is appended as UTF-8 lines, created
//                    when missing.
// A fault never ends the program: no command, a command that fails or is
// killed, a file that cannot be written, a data file given as the printer
// all come back as a Status. A command or device that takes none of the
// page for the time limit, or a command not done the time limit after the
// last byte of the page, is given up; the command's process group (it gets
// one of its own) is ended.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer_ports.h"

namespace dialmap {

// Overrides of the default destinations, as the user gave them.
struct PrinterSettings {
  std::optional<std::string> lpt1;
  std::optional<std::string> lpt2;
};

// What every print is held to.
struct PrintLimits {
  // Never a printer, however named (the data files).
  std::vector<std::string> refused_files = {};
  std::chrono::milliseconds time_limit = std::chrono::seconds(30);
};

class SystemPrinterPorts : public PrinterPorts {
 public:
  SystemPrinterPorts(std::string lpt1, std::string lpt2, PrintLimits limits = {})
      : table_{std::move(lpt1), std::move(lpt2)}, limits_(std::move(limits)) {}

  void Swap() override;
  // Prints on the destination of entry 0.
  Status PrintLines(const std::vector<std::string>& lines) override;

  // The destination of table entry 0 or 1.
  const std::string& destination(size_t entry) const { return table_.at(entry); }

 private:
  std::array<std::string, 2> table_;
  PrintLimits limits_;
};

// LPT1 is the spooler's default queue, LPT2 the file lpt2.prn in
// `data_directory` (which ends with "/"), unless `settings` say otherwise.
SystemPrinterPorts MakeSystemPrinterPorts(const std::string& data_directory,
                                          const PrinterSettings& settings,
                                          PrintLimits limits = {});

// DIALMAP_LPT1 and DIALMAP_LPT2; an empty value counts as not set.
PrinterSettings PrinterSettingsFromEnvironment();

}  // namespace dialmap
