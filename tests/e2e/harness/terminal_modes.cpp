/*
 * Keeps track of terminal state that escape sequences set, by running a small state machine over
 * the output bytes, and puts into words where two such states differ. The state and the partly
 * gathered sequence live in the object, so a sequence may be split between two Feed calls. A CSI
 * sequence is collected up to its final byte and handed to Finish, which acts on the few it knows
 * and ignores the rest. Modes are stored once a program names them; the getters supply defaults
 * for the others.
 */
#include "e2e/harness/terminal_modes.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

namespace dialmap::e2e {
namespace {

// On in a fresh xterm: autowrap, cursor visible.
const std::set<int> kDecOnByDefault = {7, 25};
// Screen buffer switches and cursor save: the screens show those; the
// cursor's visibility: the cursor comparison shows it.
const std::set<int> kNotCompared = {25, 47, 1047, 1048, 1049};

using ModeGetter = std::function<bool(int)>;

// The maps only supply the mode numbers to look at; the values come from the getters. If one side
// was sent CSI ? 7 h and the other never named mode 7, both read as set and no line is written.
void CompareModes(const std::map<int, bool>& a, const std::map<int, bool>& b, const char* kind,
                  const ModeGetter& get_a, const ModeGetter& get_b, std::ostringstream& out) {
  std::set<int> modes;
  for (const auto& [mode, on] : a) modes.insert(mode);
  for (const auto& [mode, on] : b) modes.insert(mode);
  for (int mode : modes) {
    if (kNotCompared.contains(mode) || get_a(mode) == get_b(mode)) continue;
    out << kind << " mode " << mode << ": " << (get_a(mode) ? "set" : "reset") << " here, "
        << (get_b(mode) ? "set" : "reset") << " there\n";
  }
}

}  // namespace

void TerminalModes::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\x1b') {  // in any state: a new sequence
      state_ = State::kEscape;
      continue;
    }
    switch (state_) {
      case State::kGround:
        if (c == '\x0e' || c == '\x0f') shifted_out_ = c == '\x0e';
        break;
      case State::kEscape:
        // Set before the byte is examined, so an unknown one simply ends the sequence; the longer
        // forms override it below. ESC c replaces the whole object, keeping just the row count.
        state_ = State::kGround;
        if (c == '[') {
          // Clearing at the start drops what is left of a sequence that an ESC cut short.
          sequence_.clear();
          state_ = State::kCsi;
        } else if (c == '(' || c == ')') {
          designating_ = c;
          state_ = State::kCharset;
        } else if (c == '=' || c == '>') {
          keypad_ = c == '=';
        } else if (c == 'c') {
          *this = TerminalModes(rows_);
        }
        break;
      case State::kCharset:
        (designating_ == '(' ? g0_ : g1_) = c;
        state_ = State::kGround;
        break;
      case State::kCsi:
        // Parameters and marks such as '?', '!' and the space lie below 0x40, so they stay in
        // sequence_ for Finish to test.
        if (c >= 0x40 && c <= 0x7E) {
          Finish(c);
          state_ = State::kGround;
        } else {
          sequence_ += c;
        }
        break;
    }
  }
}

void TerminalModes::Finish(char final_byte) {
  const bool dec = sequence_.starts_with('?');
  if (final_byte == 'h' || final_byte == 'l') {
    SetModes(dec ? std::string_view(sequence_).substr(1) : sequence_, dec, final_byte == 'h');
  } else if (final_byte == 'r' && sequence_.find_first_not_of("0123456789;") == std::string::npos) {
    // The digits-and-semicolons test keeps out CSI ? n r, which restores a private mode and has
    // nothing to do with margins.
    const size_t semicolon = sequence_.find(';');
    const int top = std::atoi(sequence_.c_str());
    const int bottom =
        semicolon == std::string::npos ? 0 : std::atoi(sequence_.c_str() + semicolon + 1);
    margin_top_ = top > 0 ? top : 1;
    // A bottom at or past the last row is stored as 0, so it follows a later SetRows. With 24
    // rows, CSI 5;24 r and CSI 5 r both give 5 and 0.
    margin_bottom_ = bottom >= rows_ ? 0 : bottom;
  } else if (final_byte == 'p' && sequence_ == "!") {
    SoftReset();
  } else if (final_byte == 'q' && sequence_.ends_with(' ')) {
    // atoi stops at the space: "4 " gives 4, a lone space 0.
    cursor_style_ = std::atoi(sequence_.c_str());
  }
}

// One sequence may name several modes: "1049;25" sets two entries. An empty list changes nothing.
void TerminalModes::SetModes(std::string_view list, bool dec, bool on) {
  while (!list.empty()) {
    const size_t semicolon = list.find(';');
    const int mode = std::atoi(std::string(list.substr(0, semicolon)).c_str());
    (dec ? dec_ : ansi_)[mode] = on;
    list.remove_prefix(semicolon == std::string_view::npos ? list.size() : semicolon + 1);
  }
}

// What xterm's DECSTR resets of these: insert, origin, cursor keys,
// keypad, margins, character sets; the cursor shown in its own style.
void TerminalModes::SoftReset() {
  // The values written equal the getters' defaults, so a reset terminal matches one where these
  // modes were never named.
  ansi_[4] = false;
  dec_[6] = false;
  dec_[1] = false;
  dec_[25] = true;
  keypad_ = false;
  margin_top_ = 1;
  margin_bottom_ = 0;
  g0_ = g1_ = 'B';
  shifted_out_ = false;
  cursor_style_ = 0;
}

bool TerminalModes::DecMode(int mode) const {
  const auto it = dec_.find(mode);
  return it != dec_.end() ? it->second : kDecOnByDefault.contains(mode);
}

bool TerminalModes::AnsiMode(int mode) const {
  const auto it = ansi_.find(mode);
  return it != ansi_.end() && it->second;
}

std::string TerminalModes::Differences(const TerminalModes& other) const {
  std::ostringstream out;
  CompareModes(dec_, other.dec_, "DEC", [this](int m) { return DecMode(m); },
               [&other](int m) { return other.DecMode(m); }, out);
  CompareModes(ansi_, other.ansi_, "ANSI", [this](int m) { return AnsiMode(m); },
               [&other](int m) { return other.AnsiMode(m); }, out);
  // Compared through the accessors, which turn a stored 0 into that terminal's own row count.
  if (margin_top() != other.margin_top() || margin_bottom() != other.margin_bottom()) {
    out << "margins " << margin_top() << "-" << margin_bottom() << " here, " << other.margin_top()
        << "-" << other.margin_bottom() << " there\n";
  }
  if (keypad_ != other.keypad_) out << "application keypad differs\n";
  if (g0_ != other.g0_ || g1_ != other.g1_ || shifted_out_ != other.shifted_out_) {
    out << "character sets G0 " << g0_ << " G1 " << g1_ << (shifted_out_ ? " SO" : " SI")
        << " here, G0 " << other.g0_ << " G1 " << other.g1_ << (other.shifted_out_ ? " SO" : " SI")
        << " there\n";
  }
  return out.str();
}

}  // namespace dialmap::e2e
