// Every real terminal the harness can start, for the tests that go over
// all of them with one table: the terminal, the programs it needs (a test
// skips without them), and what it runs on. TerminalDesk holds the
// displays (one X display, one sway), each made when a terminal first
// needs it and shared by the terminals of a test suite; it starts a
// terminal by its name, types keys into it, and takes the keyboard focus
// away from it to a window of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/key_display.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/sway_display.h"
#include "e2e/harness/x_display.h"

namespace dialmap::e2e {

enum class TerminalName : uint8_t {
  kXterm,
  kKitty,
  kKonsole,
  kSt,
  kAlacritty,
  kUrxvt,
  kMlterm,
  kTmuxFocusEventsOn,  // tmux inside xterm
  kTmuxFocusEventsOff,
  kScreen,             // GNU screen inside xterm
  kFoot,               // on sway
};

struct TerminalProfile {
  TerminalName name;
  const char* label;  // for test names: letters and digits only
  std::vector<std::string> programs;
  bool wayland;  // runs on sway, not on the X display
};

void PrintTo(const TerminalProfile& profile, std::ostream* out);  // its label

const std::vector<TerminalProfile>& AllTerminals();
const TerminalProfile& ProfileOf(TerminalName name);

// The first of the profile's programs not installed, as a reason to skip.
std::optional<std::string> MissingFor(const TerminalProfile& profile);

class TerminalDesk {
 public:
  // The display the terminal runs on (made now if it is not there yet).
  KeyDisplay& DisplayFor(TerminalName name);
  XDisplay& x_display();
  SwayDisplay& sway();

  std::unique_ptr<RealTerminal> Start(TerminalName name, const RealTerminalOptions& options);

  // A window of the desk's own with the keyboard focus, until the object
  // goes (the focus stays where it is then).
  class FocusElsewhere {
   public:
    virtual ~FocusElsewhere() = default;
  };
  std::unique_ptr<FocusElsewhere> TakeFocusAway(TerminalName from);

 private:
  std::unique_ptr<XDisplay> x_display_;
  std::unique_ptr<SwayDisplay> sway_;
};

// A fixture whose tests share one TerminalDesk, made at its first use and
// ended with the test suite; Base is ::testing::Test or a TestWithParam.
template <typename Base = ::testing::Test>
class DeskTest : public Base {
 public:
  static void TearDownTestSuite() { desk_.reset(); }

 protected:
  static TerminalDesk& desk() {
    if (!desk_) desk_ = std::make_unique<TerminalDesk>();
    return *desk_;
  }

 private:
  static inline std::unique_ptr<TerminalDesk> desk_;
};

}  // namespace dialmap::e2e

// In a test: skips it, with the reason, when a program the terminal needs
// is not installed.
#define SKIP_WITHOUT_TERMINAL(name)                                                 \
  if (const std::optional<std::string> missing =                                    \
          ::dialmap::e2e::MissingFor(::dialmap::e2e::ProfileOf(name))) {               \
    GTEST_SKIP() << *missing << " (it is in the test packages of ./dev)";           \
  }
