#include "app/back_end.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "data/data_layout.h"
#include "data/release.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/host/session/session_host.h"
#include "platform/system/output_environment.h"
#include "platform/system/pipe_display.h"
#include "platform/system/reported_printer_ports.h"
#include "platform/system/stdout_console.h"
#include "platform/system/stream_keyboard.h"
#include "platform/system/system_clock.h"
#include "platform/system/system_printer_ports.h"
#include "platform/terminal/terminal_screen.h"

namespace dialmap {
namespace {

// The printers of both back ends. A data file, under any of its names, is
// never one: a page printed there would be appended to the table.
SystemPrinterPorts Printers(const std::string& data_directory) {
  PrintLimits limits;
  for (const char* name : kDataFileNames) limits.refused_files.push_back(data_directory + name);
  return MakeSystemPrinterPorts(data_directory, PrinterSettingsFromEnvironment(),
                                std::move(limits));
}

// Printer faults go to standard error too: the last row is seen by nobody.
class PipeBackEnd : public BackEnd {
 public:
  PipeBackEnd(const std::string& data_directory, Charset charset, bool dumb_terminal)
      : display_(STDOUT_FILENO, charset),
        console_(charset),
        printers_(Printers(data_directory)),
        dumb_terminal_(dumb_terminal) {}
  Platform& platform() override { return platform_; }
  bool dumb_terminal() const override { return dumb_terminal_; }
  bool screen_elsewhere() const override { return !dumb_terminal_ && isatty(STDIN_FILENO) == 1; }

 private:
  VideoMemory video_;
  PipeDisplay display_;
  StreamKeyboard keyboard_{STDIN_FILENO};
  SystemClock clock_;
  StdoutConsole console_;
  SystemPrinterPorts printers_;
  ReportedPrinterPorts reported_printers_{printers_, console_};
  bool dumb_terminal_;
  Platform platform_{video_, display_, keyboard_, clock_, reported_printers_, console_};
};

// The screen on the terminal of standard output; keys from standard input
// (the same terminal, or a pipe).
class TerminalBackEnd : public BackEnd {
 public:
  TerminalBackEnd(const std::string& data_directory, TerminalCaps caps, Charset charset)
      : screen_(STDIN_FILENO, STDOUT_FILENO, std::move(caps)),
        printers_(Printers(data_directory)),
        console_(charset) {}
  Platform& platform() override { return platform_; }

 private:
  VideoMemory video_;
  TerminalScreen screen_;
  SystemClock clock_;
  SystemPrinterPorts printers_;
  StdoutConsole console_;
  Platform platform_{video_, screen_, screen_, clock_, printers_, console_};
};

// The user's wishes over what terminfo says: the locale's character set,
// and under NO_COLOR the pens of a monochrome screen.
TerminalCaps ForUser(TerminalCaps caps, const OutputEnvironment& environment) {
  caps.charset = environment.charset;
  if (environment.no_color) caps.colors = 0;
  return caps;
}

// The terminal on standard output, as the user wants it drawn.
TerminalCaps UserTerminalCaps() {
  return ForUser(LoadTerminalCaps(nullptr, STDOUT_FILENO), ReadOutputEnvironment());
}

class ResidentBackEnd : public BackEnd {
 public:
  explicit ResidentBackEnd(const std::string& data_directory)
      : ResidentBackEnd(data_directory, UserTerminalCaps()) {}
  Platform& platform() override { return platform_; }
  bool dumb_terminal() const override { return dumb_terminal_; }

 private:
  static std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }

  static HotKeyEnvironment HotKeyEnvironmentNow() {
    return {Variable("DISPLAY"),
            {Variable("WAYLAND_DISPLAY"), Variable("WINDOWID"), Variable("COLORTERM"),
             Variable("TERM"), Variable("TMUX"), Variable("STY")}};
  }

  // The dumb terminal is told before the host takes the terminal.
  ResidentBackEnd(const std::string& data_directory, TerminalCaps caps)
      : dumb_terminal_(isatty(STDOUT_FILENO) == 1 && !caps.addressable()),
        host_(video_, HostOptions{STDIN_FILENO, STDOUT_FILENO, Variable(kSocketVariable),
                                  data_directory + kSwapFileName, kReleaseVersion,
                                  HotKeyEnvironmentNow(), std::move(caps),
                                  Variable("DIALMAP_DEBUG") == "1"}),
        printers_(Printers(data_directory)) {}

  const bool dumb_terminal_;  // standard output a terminal that cannot place its cursor
  VideoMemory video_;
  SessionHost host_;
  SystemClock clock_;
  SystemPrinterPorts printers_;
  Platform platform_{video_,     host_.display(),   host_.keyboard(), clock_,
                     printers_, host_.console(), &host_};
};

}  // namespace

std::unique_ptr<BackEnd> MakeResidentBackEnd(const std::string& data_directory) {
  return std::make_unique<ResidentBackEnd>(data_directory);
}

// A terminal that cannot place its cursor (TERM=dumb) is served like a
// pipe: pages as lines of text.
std::unique_ptr<BackEnd> MakeBackEnd(const std::string& data_directory) {
  const OutputEnvironment environment = ReadOutputEnvironment();
  const bool on_terminal = isatty(STDOUT_FILENO) == 1;
  if (on_terminal) {
    TerminalCaps caps = ForUser(LoadTerminalCaps(nullptr, STDOUT_FILENO), environment);
    if (caps.addressable()) {
      return std::make_unique<TerminalBackEnd>(data_directory, std::move(caps), environment.charset);
    }
  }
  return std::make_unique<PipeBackEnd>(data_directory, environment.charset, on_terminal);
}

}  // namespace dialmap
