// The probe child's command lines from the bytes its terminal sends: typed
// text as legacy bytes (Backspace erases, CR or LF ends a line) or as kitty
// key events (CSI number[:shifted] ; modifiers[:type] ; text u), of which
// presses and repeats without Ctrl, Alt or the like type their text and
// releases type nothing. Other escape sequences type nothing, nor do
// strings (a terminal's DCS answers, OSC, APC, PM, SOS, up to ST or BEL);
// a paste's text is typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialmap::e2e::probe {

class LineReader {
 public:
  // The lines that `bytes` completes, without their ends.
  std::vector<std::string> Feed(std::string_view bytes);

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kString, kStringEscape };
  void Ground(char c);
  void KeyEvent(std::string_view body);
  void Erase();
  void EndLine();

  State state_ = State::kGround;
  std::string sequence_;
  std::string line_;
  std::vector<std::string> done_;
};

}  // namespace dialmap::e2e::probe
