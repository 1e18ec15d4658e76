// The real terminal as the host holds it: its descriptors, its modes from
// before we touched them, raw mode for the relay, its size, and writes
// that get every byte out (a terminal that has gone away gets nothing
// more). Building one reads the modes and changes nothing.
#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

#include "platform/terminal/frame.h"

namespace dialmap {

class TerminalLink {
 public:
  TerminalLink(int in_fd, int out_fd);
  ~TerminalLink();  // the original modes back, if changed
  TerminalLink(const TerminalLink&) = delete;
  TerminalLink& operator=(const TerminalLink&) = delete;

  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  // Standard input and output are both terminals.
  bool IsTerminal() const;
  const std::optional<termios>& original_modes() const { return original_; }

  // Keys one by one without echo, output as before: while the terminal
  // answers the probe.
  void EnterQuiet();
  // Everything passes untouched both ways: while the host relays.
  void EnterRaw();
  // The modes from before; `flush` drops typed keys nobody read.
  void Restore(bool flush = false);

  TerminalSize Size() const;
  void Write(std::string_view bytes);

 private:
  void Set(const termios& modes);

  int in_fd_;
  int out_fd_;
  std::optional<termios> original_;
  bool changed_ = false;
};

}  // namespace dialmap
