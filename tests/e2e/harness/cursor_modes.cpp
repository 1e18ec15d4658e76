/*
 * Scans a byte stream for the few escape sequences that change the cursor's visibility or style.
 * Feed runs a state machine that lives in members, so a sequence split between two calls is still
 * recognised, and hands each completed CSI sequence to Finish.
 */
#include "e2e/harness/cursor_modes.h"

#include <cstdlib>
#include <sstream>

namespace dialmap::e2e {
namespace {

// Compares whole parameters: "1;25" contains 25, "125" does not.
bool HasParameter(const std::string& list, std::string_view wanted) {
  std::istringstream in(list);
  std::string parameter;
  while (std::getline(in, parameter, ';')) {
    if (parameter == wanted) return true;
  }
  return false;
}

}  // namespace

void CursorModes::Feed(std::string_view bytes) {
  for (char c : bytes) {
    switch (state_) {
      case State::kGround:
        if (c == '\x1b') state_ = State::kEscape;
        break;
      case State::kEscape:
        if (c == '[') {
          sequence_.clear();
          state_ = State::kCsi;
          break;
        }
        if (c == 'c') {  // RIS
          visible_ = true;
          style_ = 0;
        }
        state_ = c == '\x1b' ? State::kEscape : State::kGround;
        break;
      case State::kCsi:
        // 0x40 to 0x7E are the final bytes of a CSI sequence; others are collected.
        if (c >= 0x40 && c <= 0x7E) {
          Finish(c);
          state_ = State::kGround;
        } else if (c == '\x1b') {
          state_ = State::kEscape;
        } else {
          sequence_ += c;
        }
        break;
    }
  }
}

void CursorModes::Finish(char final_byte) {
  if ((final_byte == 'h' || final_byte == 'l') && sequence_.starts_with('?') &&
      HasParameter(sequence_.substr(1), "25")) {
    visible_ = final_byte == 'h';
  }
  if (final_byte == 'q' && sequence_.ends_with(' ')) {
    // atoi stops at the space, so "4 " gives 4 and a lone space 0.
    style_ = std::atoi(sequence_.c_str());
  }
}

}  // namespace dialmap::e2e
