// The real terminal as the host holds it: its descriptors, its modes from
// before we touched them, raw mode for the relay, its size, and writes
// that get every byte out (a terminal that has gone away gets nothing
// more). Building one reads the modes and changes nothing.
//
// Once the session runs, the output goes out on a thread of its own
// (byte_conveyor.h): a terminal takes a pty's worth at a time and each
// write costs the writer as much as reading costs the reader, so the host goes on reading the session while
// the terminal takes it. It is written through a descriptor of our own
// (the terminal opened again, made non-blocking), never through standard
// output, whose blocking mode the shell that started us shares.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/session/byte_conveyor.h"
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
  // From here on writes go through the writer thread. Call it after any
  // fork of the session: a threaded process's child may only exec.
  void StartWriter();
  // Every byte out before it returns, after what is queued.
  void Write(std::string_view bytes);
  // Behind what is queued, without waiting (the writer's, once started).
  void Queue(std::string_view bytes);
  // The writer's backlog is full; room_fd() becomes readable when it is
  // not any more (TakeRoom() drains it). -1 before the writer starts.
  bool full() const;
  int room_fd() const;
  void TakeRoom();

 private:
  void Set(const termios& modes);
  // One write that does not wait; how much of `bytes` it took.
  size_t WriteNow(std::string_view bytes);

  int in_fd_;
  int out_fd_;
  int write_fd_;  // our own non-blocking descriptor, or out_fd_
  std::unique_ptr<ByteConveyor> writer_;
  std::optional<termios> original_;
  bool changed_ = false;
};

}  // namespace dialmap
