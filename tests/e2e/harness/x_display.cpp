/*
 * Runs an Xvfb and drives it with xdotool and xrdb, each call a process of its own judged by its
 * exit status. The constructor gives Xvfb the write end of a pipe, waits for the display number to
 * come back through it and keeps that in name_, which later calls use to reach this server. No
 * display number is chosen in advance, so servers can run side by side.
 */
#include "e2e/harness/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace dialmap::e2e {
namespace {

// Xvfb writes its display number when it accepts connections; a loaded
// sanitizer build may take a while to get there.
constexpr int kStartMs = 15000;
constexpr int kDisplayFd = 3;

// The number Xvfb writes, ended by a newline; empty when it gave none.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd fds[] = {{fd, POLLIN, 0}};
  // The number may come in pieces: "9" and then "9\n" give 99. Each wait has the full time limit,
  // and an Xvfb that exits ends the loop with a read of 0.
  while (number.find('\n') == std::string::npos && poll(fds, 1, kStartMs) > 0) {
    char buffer[16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  return number.substr(0, number.find('\n'));
}

}  // namespace

std::optional<std::string> MissingProgram(const std::vector<std::string>& programs) {
  for (const std::string& program : programs) {
    if (!FindProgram(program)) return program + " is not installed";
  }
  return std::nullopt;
}

XDisplay::XDisplay(const std::vector<std::string>& server_options) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const int messages =
      open(dir_.PathOf("xvfb.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ProcessOptions options{
      .argv = {"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset"},
      .fds = {{pipe_fds[1], kDisplayFd}, {messages, STDOUT_FILENO}, {messages, STDERR_FILENO}}};
  options.argv.insert(options.argv.end(), server_options.begin(), server_options.end());
  try {
    server_ = std::make_unique<BackgroundProcess>(options);
  } catch (...) {
    for (int fd : {pipe_fds[0], pipe_fds[1], messages}) close(fd);
    throw;
  }
  // This copy of the write end must go before the read: while it is open the pipe never reports
  // its end, and a dead Xvfb would cost the whole wait.
  close(pipe_fds[1]);
  close(messages);
  const std::string number = ReadDisplayNumber(pipe_fds[0]);
  close(pipe_fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + dir_.ReadFile("xvfb.out"));
  name_ = ":" + number;
}

XDisplay::~XDisplay() = default;

bool XDisplay::Xdotool(const std::vector<std::string>& args) const {
  ProcessOptions options{.argv = {"xdotool"}, .env = {{"DISPLAY", name_}}};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  return RunCommand(options).status == 0;
}

bool XDisplay::Focus(const std::string& window_id) const {
  return Xdotool({"windowfocus", "--sync", window_id});
}

bool XDisplay::Chord(const std::vector<std::string_view>& keys) const {
  // All in one xdotool run, released in reverse: Control_L, Shift_L becomes keydown Control_L,
  // keydown Shift_L, keyup Shift_L, keyup Control_L.
  std::vector<std::string> args;
  for (std::string_view key : keys) args.insert(args.end(), {"keydown", std::string(key)});
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    args.insert(args.end(), {"keyup", std::string(*key)});
  }
  return Xdotool(args);
}

bool XDisplay::LoadResources(std::string_view text) const {
  // -load replaces the resources set before rather than merging with them, and -nocpp keeps the C
  // preprocessor off the text.
  testing::ScratchDir::WriteFile(dir_.PathOf("resources"), text);
  const ProcessOptions options{
      .argv = {"xrdb", "-nocpp", "-display", name_, "-load", dir_.PathOf("resources")}};
  return RunCommand(options).status == 0;
}

bool XDisplay::Type(std::string_view text) const { return Xdotool({"type", std::string(text)}); }

const ModifierKeyNames& XDisplay::modifier_keys() const {
  static constexpr ModifierKeyNames kCodes{xkeys::kControlL, xkeys::kControlR, xkeys::kShiftL,
                                           xkeys::kShiftR};
  return kCodes;
}

// Releases go in the order given, not reversed as in Chord, and either list may be empty, so a key
// can be left held for a later call.
std::vector<std::string> KeyArgs(std::initializer_list<std::string_view> down,
                                 std::initializer_list<std::string_view> up) {
  std::vector<std::string> args;
  for (std::string_view key : down) args.insert(args.end(), {"keydown", std::string(key)});
  for (std::string_view key : up) args.insert(args.end(), {"keyup", std::string(key)});
  return args;
}

}  // namespace dialmap::e2e
