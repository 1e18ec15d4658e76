// The real terminal as the host holds it: its descriptors, its modes from
// before we touched them, raw mode for the relay, its size, and writes
// that get every byte out (a terminal that has gone away gets nothing
// more). Building one reads the modes and changes nothing.
//
// The relay's output waits in a queue while the terminal is busy, so that
// the host goes on reading the session meanwhile. For that it writes
// through a descriptor of its own (the terminal opened again, made
// non-blocking), never through standard output, whose blocking mode the
// shell that started us shares.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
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
  // Every byte out before it returns, after what is queued.
  void Write(std::string_view bytes);
  // Behind what is queued; sent as the terminal takes it (Flush).
  void Queue(std::string_view bytes);
  // As much of the queue as the terminal takes now, without waiting.
  void Flush();
  size_t queued() const { return queue_.size() - sent_; }
  // Poll this for POLLOUT while something is queued.
  int write_fd() const { return write_fd_; }

 private:
  void Set(const termios& modes);
  // Writes of `bytes` until done or the terminal would block; how many went.
  size_t WriteSome(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  int write_fd_;  // our own non-blocking descriptor, or out_fd_
  std::string queue_;
  size_t sent_ = 0;  // of queue_
  std::optional<termios> original_;
  bool changed_ = false;
};

}  // namespace dialmap
