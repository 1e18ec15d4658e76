// dialmap-console-check: run by hand on a Linux virtual console, it shows
// the keyboard's shift state as the resident copy samples it, bit by bit,
// and says when Ctrl+Shift would pop the menu up. Keys are read one by
// one, as the host reads them, so a key between the modifiers spoils the
// chord here too. q (or Ctrl+C) leaves.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/host/keys/console_shift.h"
#include "platform/host/keys/hot_key_chord.h"

namespace dialmap {
namespace {

// TIOCLINUX subcode 6, bit by bit. The left and right bits come only with
// a keymap that names ShiftL, ShiftR, CtrlL and CtrlR; the usual keymaps
// set the plain Shift and Ctrl bits for either key.
constexpr const char* kBitNames[8] = {"Shift", "AltGr", "Ctrl", "Alt",
                                      "ShiftL", "ShiftR", "CtrlL", "CtrlR"};

std::string Describe(std::optional<uint8_t> state) {
  if (!state) return "(this console is not the one shown, or its state cannot be read)";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X ", *state);
  std::string text = hex;
  for (int bit = 0; bit < 8; ++bit) {
    if (*state & (1u << bit)) text += std::string(" ") + kBitNames[bit];
  }
  return text;
}

termios saved_modes;

void RestoreModes() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes); }

void LeaveOnSignal(int sig) {
  RestoreModes();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Keys one by one, not echoed; Ctrl+C still interrupts.
void ReadKeysOneByOne() {
  tcgetattr(STDIN_FILENO, &saved_modes);
  termios modes = saved_modes;
  modes.c_lflag &= ~(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  signal(SIGINT, LeaveOnSignal);
  signal(SIGTERM, LeaveOnSignal);
  signal(SIGHUP, LeaveOnSignal);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// The bytes of the keys typed, shown; false when q came or input ended.
bool ShowKeys() {
  unsigned char keys[64];
  const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
  if (n <= 0) return false;
  std::printf("key bytes:");
  for (ssize_t i = 0; i < n; ++i) std::printf(" %02X", keys[i]);
  std::printf("   (the chord is spoilt until every key is up)\n");
  return !(n == 1 && (keys[0] == 'q' || keys[0] == 'Q'));
}

int Run() {
  if (!IsLinuxConsole(STDIN_FILENO)) {
    std::fprintf(stderr, "dialmap-console-check: standard input is not a Linux virtual console\n");
    return 1;
  }
  std::printf(
      "Shift state of this console, sampled every %d ms as the resident copy does.\n"
      "Try: Ctrl+left Shift, Ctrl+right Shift, Ctrl+both, either order, with Caps Lock,\n"
      "Num Lock or Alt (each should fire on release); Shift alone, Ctrl alone, Ctrl+Alt\n"
      "(no); Ctrl+Shift+A (no). q leaves.\n\n",
      kConsolePollMs);
  ReadKeysOneByOne();
  HotKeyChord chord;
  std::optional<std::optional<uint8_t>> shown;
  while (true) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, kConsolePollMs) > 0) {
      if (!ShowKeys()) break;
      chord.OnOtherInput();
    }
    const std::optional<uint8_t> state = ConsoleShiftState(STDIN_FILENO);
    if (shown && *shown == state) continue;
    shown = state;
    const bool fired = state && chord.OnConsoleShiftState(*state);
    std::printf("%s%s\n", Describe(state).c_str(), fired ? "   -> HOT KEY" : "");
    std::fflush(stdout);
  }
  RestoreModes();
  return 0;
}

}  // namespace
}  // namespace dialmap

int main() { return dialmap::Run(); }
