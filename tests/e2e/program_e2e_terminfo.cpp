// The terminfo side of program_e2e_test.cpp, apart: term.h defines macros
// (bell, lines, columns ...) that clash with other headers.
#include <term.h>
#include <unistd.h>

#include <string>

namespace dialmap::e2e {

std::string AlternateScreen(const std::string& term) {
  int error = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != 0) {
    // A hardcopy terminal (tty33, in ncurses-term) is refused, but its
    // entry is loaded as the current one all the same.
    if (cur_term != nullptr) del_curterm(cur_term);
    return {};
  }
  const char* cup = tigetstr("cup");
  const char* smcup = tigetstr("smcup");
  const bool usable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) &&
                      smcup != nullptr && smcup != reinterpret_cast<const char*>(-1);
  std::string result = usable ? smcup : "";
  del_curterm(cur_term);
  // Padding is left out by the program.
  return result.find("$<") == std::string::npos ? result : std::string();
}

}  // namespace dialmap::e2e
