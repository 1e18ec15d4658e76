/*
 * Presses keys on a virtual X server with xdotool and checks what X11KeySource reports and whether
 * those inputs fire the hot key chord. The key tests open the source first, then run the tool
 * against the same server, and Collect reads until the expected count has come; Fires feeds the
 * result through a fresh HotKeyChord. The last test opens the source under different display names
 * and authority files and checks the reason given for each failure. Tests whose programs are not
 * installed are skipped.
 */
#include "platform/host/x11_key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/host/scratch_dir.h"
#include "platform/host/xvfb_display.h"

namespace dialmap {
namespace {

using testing::Installed;
using testing::XvfbDisplay;

// GTEST_SKIP returns from the function it stands in, so this is a macro: in a helper function it
// would leave only the helper and the test would run on.
#define SKIP_WITHOUT(program)                                                              \
  if (!Installed(program)) {                                                               \
    GTEST_SKIP() << program << " is not installed (it is in the test packages of ./dev)"; \
  }

ChordInput Down(ChordKey key) { return {ChordInput::Kind::kChordKey, key, true}; }
ChordInput Up(ChordKey key) { return {ChordInput::Kind::kChordKey, key, false}; }
const ChordInput kOther{};
constexpr ChordKey kLShift = ChordKey::kLeftShift;
constexpr ChordKey kRShift = ChordKey::kRightShift;
constexpr ChordKey kLCtrl = ChordKey::kLeftCtrl;
constexpr ChordKey kRCtrl = ChordKey::kRightCtrl;

// Reads `source` until `count` inputs have come (or a generous limit).
std::vector<ChordInput> Collect(X11KeySource& source, size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<ChordInput> got;
  // Read comes before poll because events libxcb has already taken off the socket no longer make
  // the descriptor readable. Inputs beyond count that the same Read brings are kept, so a caller
  // that compares the whole vector sees them.
  while (source.Read(got) && got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{source.fd(), POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) break;
  }
  return got;
}

// The chord starts fresh at each call and carries its state from one input to the next, so the
// order of inputs counts.
int Fires(const std::vector<ChordInput>& inputs) {
  HotKeyChord chord;
  int fires = 0;
  for (const ChordInput& input : inputs) fires += FeedChord(input, chord) ? 1 : 0;
  return fires;
}

std::unique_ptr<X11KeySource> OpenOn(const XvfbDisplay& display) {
  X11Failure failure = X11Failure::kNone;
  std::unique_ptr<X11KeySource> source = X11KeySource::Open(display.name(), failure);
  EXPECT_EQ(failure, X11Failure::kNone);
  return source;
}

// Keycodes of Xvfb's keymap (the evdev one): xdotool given a keycode
// sends that key alone, given a keysym it may add a Shift of its own.
constexpr const char* kLeftCtrlKey = "37";
constexpr const char* kLeftShiftKey = "50";
constexpr const char* kRightShiftKey = "62";
constexpr const char* kRightCtrlKey = "105";
constexpr const char* kLeftAltKey = "64";
constexpr const char* kCapsLockKey = "66";
constexpr const char* kLeftSuperKey = "133";
constexpr const char* kAKey = "38";

TEST(X11KeySourceTest, KeysPressedOnTheServerReachTheChordAsTheyHappen) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  const XvfbDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // xdotool's key is a press and a release, keydown and keyup are one half each. In Ctrl+Shift+A
  // the press of A gives one kOther, its release nothing, and the chord does not fire. The server
  // is shared by all cases, so each must let go of the keys it holds down.
  const struct {
    const char* what;
    std::vector<std::string> keys;  // xdotool's commands
    std::vector<ChordInput> inputs;
    int fires;
  } kCases[] = {
      {"left Ctrl, left Shift",
       {"keydown", kLeftCtrlKey, "keydown", kLeftShiftKey, "keyup", kLeftShiftKey, "keyup",
        kLeftCtrlKey},
       {Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}, 1},
      {"right Shift, right Ctrl, Shift up last",
       {"keydown", kRightShiftKey, "keydown", kRightCtrlKey, "keyup", kRightCtrlKey, "keyup",
        kRightShiftKey},
       {Down(kRShift), Down(kRCtrl), Up(kRCtrl), Up(kRShift)}, 1},
      {"both Shifts, Alt and Caps Lock not seen",
       {"keydown", kLeftAltKey, "key", kCapsLockKey, "keydown", kLeftShiftKey, "keydown",
        kRightShiftKey, "key", kLeftCtrlKey, "keyup", kRightShiftKey, "keyup", kLeftShiftKey,
        "keyup", kLeftAltKey},
       {Down(kLShift), Down(kRShift), Down(kLCtrl), Up(kLCtrl), Up(kRShift), Up(kLShift)}, 1},
      {"Shift alone, Ctrl alone", {"key", kLeftShiftKey, "key", kRightCtrlKey},
       {Down(kLShift), Up(kLShift), Down(kRCtrl), Up(kRCtrl)}, 0},
      {"Ctrl+Shift+A",
       {"keydown", kLeftCtrlKey, "keydown", kLeftShiftKey, "key", kAKey, "keyup", kLeftShiftKey,
        "keyup", kLeftCtrlKey},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl)}, 0},
      {"Super held first",
       {"keydown", kLeftSuperKey, "keydown", kLeftCtrlKey, "key", kRightShiftKey, "keyup",
        kLeftCtrlKey, "keyup", kLeftSuperKey},
       {kOther, Down(kLCtrl), kOther, Down(kRShift), kOther, Up(kRShift), Up(kLCtrl)}, 0},
      {"a click between",
       {"keydown", kLeftCtrlKey, "keydown", kLeftShiftKey, "click", "1", "keyup", kLeftShiftKey,
        "keyup", kLeftCtrlKey},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl)}, 0},
  };
  for (const auto& c : kCases) {
    // Opened before the keys are sent, so that their events wait on this connection until Collect
    // reads them.
    const std::unique_ptr<X11KeySource> source = OpenOn(display);
    ASSERT_NE(source, nullptr);
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), c.keys.begin(), c.keys.end());
    ASSERT_TRUE(display.Run(command)) << c.what;
    const std::vector<ChordInput> got = Collect(*source, c.inputs.size());
    EXPECT_EQ(got, c.inputs) << c.what;
    EXPECT_EQ(Fires(got), c.fires) << c.what;
  }
}

TEST(X11KeySourceTest, ANewKeyboardMappingIsFollowed) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("setxkbmap");
  const XvfbDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // Opened before the mapping changes, so what it learned of the keymap at the start is out of
  // date when the keys come.
  const std::unique_ptr<X11KeySource> source = OpenOn(display);
  ASSERT_NE(source, nullptr);
  // The Caps Lock key, ignored by the first mapping, becomes Control_L.
  ASSERT_TRUE(display.Run({"setxkbmap", "-option", "ctrl:swapcaps"}));
  ASSERT_TRUE(display.Run({"xdotool", "keydown", kCapsLockKey, "key", kLeftShiftKey, "keyup",
                           kCapsLockKey}));
  EXPECT_EQ(Collect(*source, 4),
            (std::vector<ChordInput>{Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}));
}

TEST(X11KeySourceTest, TheConnectionIsADescriptorThatTheSessionDoesNotInherit) {
  SKIP_WITHOUT("Xvfb");
  const XvfbDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::unique_ptr<X11KeySource> source = OpenOn(display);
  ASSERT_NE(source, nullptr);
  // FD_CLOEXEC is a descriptor flag, read with F_GETFD; O_NONBLOCK on the next line is a status
  // flag, read with F_GETFL.
  EXPECT_NE(fcntl(source->fd(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE(fcntl(source->fd(), F_GETFL) & O_NONBLOCK, 0);
  std::vector<ChordInput> none;
  // With nothing waiting Read still returns true and adds nothing, which Collect relies on: it
  // goes on to poll only after true.
  EXPECT_TRUE(source->Read(none));
  EXPECT_TRUE(none.empty());
}

// An authority file entry for every display (family FamilyWild, no
// address, no number) with a fixed MIT-MAGIC-COOKIE-1.
std::string WildcardCookie() {
  const std::string name = "MIT-MAGIC-COOKIE-1";
  const std::string cookie = "0123456789abcdef";
  // Each field is preceded by its length in two bytes, high byte first: the 18 characters of the
  // protocol name give 0x00 0x12.
  auto counted = [](const std::string& field) {
    return std::string{static_cast<char>(field.size() >> 8), static_cast<char>(field.size() & 0xff)} +
           field;
  };
  return std::string("\xff\xff", 2) + counted("") + counted("") + counted(name) + counted(cookie);
}

// Sets XAUTHORITY for the scope: libxcb reads it while connecting.
class ScopedXauthority {
 public:
  explicit ScopedXauthority(const std::string& path) {
    // Copied into old_, since the pointer from getenv may not outlast setenv.
    if (const char* old = std::getenv("XAUTHORITY")) old_ = old;
    setenv("XAUTHORITY", path.c_str(), 1);
  }
  ~ScopedXauthority() {
    if (old_) {
      setenv("XAUTHORITY", old_->c_str(), 1);
    } else {
      // A variable that was not set is removed again, since an empty one is not the same.
      unsetenv("XAUTHORITY");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(X11KeySourceTest, EachFailureHasItsReason) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xauth");
  const testing::ScratchDir dir;
  testing::ScratchDir::Write(dir / "cookie", WildcardCookie());
  // Only clients with the cookie get in; an untrusted one (as ssh -X makes)
  // does not see XInput.
  const XvfbDisplay locked({"-auth", dir / "cookie"});
  ASSERT_FALSE(locked.name().empty()) << "Xvfb did not start";
  {
    // xauth generate is itself a client of the locked server, so it needs the cookie to get in;
    // the scope ends before the cases set their own.
    const ScopedXauthority trusted(dir / "cookie");
    ASSERT_TRUE(locked.Run({"xauth", "-q", "-f", dir / "untrusted", "generate", locked.name(), ".",
                            "untrusted"}));
  }
  // The last three rows use the same running server and differ only in the authority file: one
  // that was never written, the untrusted cookie, the full one.
  const struct {
    std::string display;
    std::string authority;
    X11Failure failure;
  } kCases[] = {
      {"", dir / "cookie", X11Failure::kNoDisplay},
      {"no display name", dir / "cookie", X11Failure::kCannotConnect},
      {":65531", dir / "cookie", X11Failure::kCannotConnect},
      {locked.name(), dir / "none", X11Failure::kCannotConnect},
      {locked.name(), dir / "untrusted", X11Failure::kNoXInput2},
      {locked.name(), dir / "cookie", X11Failure::kNone},
  };
  for (const auto& c : kCases) {
    const ScopedXauthority authority(c.authority);
    X11Failure failure = X11Failure::kNone;
    // The opened source is a temporary, so its connection does not outlast this statement and the
    // next case starts without it.
    const bool opened = X11KeySource::Open(c.display, failure) != nullptr;
    EXPECT_EQ(opened, c.failure == X11Failure::kNone) << c.display << " " << c.authority;
    EXPECT_EQ(failure, c.failure) << c.display << " " << c.authority;
  }
}

}  // namespace
}  // namespace dialmap
