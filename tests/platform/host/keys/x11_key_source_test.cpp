/*
 * Runs the X11 key source against a real Xvfb server and checks the chord inputs it reports. A
 * test opens the source on its display first, then lets xdotool press keys, then collects inputs
 * until the expected count has come or time is up. Other tests change the keyboard mapping under
 * an open source, look at the flags of the connection's descriptor, and go through the reasons for
 * which opening fails. Tests are skipped where the programs they need are not installed.
 */
#include "platform/host/keys/x11_key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <optional>

#include "e2e/harness/child_process.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/x_display.h"
#include "platform/host/keys/chord_inputs.h"
#include "support/scoped_env.h"

namespace dialmap {
namespace {

using namespace testing::chord_inputs;
using e2e::XDisplay;
namespace xkeys = e2e::xkeys;


// Reads `source` until `count` inputs have come (or a generous limit).
std::vector<ChordInput> Collect(X11KeySource& source, size_t count) {
  // One deadline for the whole call, so a slow trickle of events cannot stretch the ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<ChordInput> got;
  // Read comes before poll, as events may already be queued in the connection while the descriptor
  // is quiet. It appends, so more than `count` inputs may be returned; the callers compare the
  // whole list and would notice. A false from Read ends the loop.
  while (source.Read(got) && got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{source.fd(), POLLIN, 0};
    // The time left is tested first because a negative timeout makes poll wait without limit. A
    // timeout (0) and an error (-1) both end the wait, and what has come so far is returned.
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) break;
  }
  return got;
}

// Returns null when opening fails, after recording the failure reason; callers assert on the
// pointer before they use it.
std::unique_ptr<X11KeySource> OpenOn(const XDisplay& display) {
  X11Failure failure = X11Failure::kNone;
  std::unique_ptr<X11KeySource> source = X11KeySource::Open(display.name(), failure);
  EXPECT_EQ(failure, X11Failure::kNone);
  return source;
}

// Copies the words into strings that the case table owns, so that literals and the xkeys names can
// be mixed in one list.
std::vector<std::string> Keys(std::initializer_list<std::string_view> words) {
  return std::vector<std::string>(words.begin(), words.end());
}

TEST(X11KeySourceTest, KeysPressedOnTheServerReachTheChordAsTheyHappen) {
  SKIP_WITHOUT("Xvfb", "xdotool");
  const XDisplay display;
  const struct {
    const char* what;
    std::vector<std::string> keys;  // xdotool's commands
    std::vector<ChordInput> inputs;
    int fires;
  } kCases[] = {
      {"left Ctrl, left Shift",
       Keys({"keydown", xkeys::kControlL, "keydown", xkeys::kShiftL, "keyup", xkeys::kShiftL,
             "keyup", xkeys::kControlL}),
       {Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}, 1},
      {"right Shift, right Ctrl, Shift up last",
       Keys({"keydown", xkeys::kShiftR, "keydown", xkeys::kControlR, "keyup", xkeys::kControlR,
             "keyup", xkeys::kShiftR}),
       {Down(kRShift), Down(kRCtrl), Up(kRCtrl), Up(kRShift)}, 1},
      {"both Shifts, Alt and Caps Lock not seen",
       Keys({"keydown", xkeys::kAltL, "key", xkeys::kCapsLock, "keydown", xkeys::kShiftL,
             "keydown", xkeys::kShiftR, "key", xkeys::kControlL, "keyup", xkeys::kShiftR,
             "keyup", xkeys::kShiftL, "keyup", xkeys::kAltL}),
       {Down(kLShift), Down(kRShift), Down(kLCtrl), Up(kLCtrl), Up(kRShift), Up(kLShift)}, 1},
      {"Shift alone, Ctrl alone", Keys({"key", xkeys::kShiftL, "key", xkeys::kControlR}),
       {Down(kLShift), Up(kLShift), Down(kRCtrl), Up(kRCtrl)}, 0},
      {"Ctrl+Shift+A",
       Keys({"keydown", xkeys::kControlL, "keydown", xkeys::kShiftL, "key", "a", "keyup",
             xkeys::kShiftL, "keyup", xkeys::kControlL}),
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl)}, 0},
      {"Super held first",
       Keys({"keydown", xkeys::kSuperL, "keydown", xkeys::kControlL, "key", xkeys::kShiftR,
             "keyup", xkeys::kControlL, "keyup", xkeys::kSuperL}),
       {kOther, Down(kLCtrl), kOther, Down(kRShift), kOther, Up(kRShift), Up(kLCtrl)}, 0},
      {"a click between",
       Keys({"keydown", xkeys::kControlL, "keydown", xkeys::kShiftL, "click", "1", "keyup",
             xkeys::kShiftL, "keyup", xkeys::kControlL}),
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl)}, 0},
  };
  // All cases share one display, so each lets go of the keys it pressed; a key left down would be
  // held in the next case too.
  for (const auto& c : kCases) {
    // A new source for each case, opened before the keys are sent, so that no chord state is
    // carried over.
    const std::unique_ptr<X11KeySource> source = OpenOn(display);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(display.Xdotool(c.keys)) << c.what;
    const std::vector<ChordInput> got = Collect(*source, c.inputs.size());
    // With Super held first, Super is another key, and Ctrl and Shift going down are each followed
    // by one more other input. Super going up adds nothing, which makes seven inputs and no
    // firing.
    EXPECT_EQ(got, c.inputs) << c.what;
    // The chord is counted over the same inputs: pressing both modifiers fires it once, on letting
    // go, and a key or click in between prevents it.
    EXPECT_EQ(Fires(got), c.fires) << c.what;
  }
}

TEST(X11KeySourceTest, ANewKeyboardMappingIsFollowed) {
  SKIP_WITHOUT("Xvfb", "xdotool", "setxkbmap");
  const XDisplay display;
  // Opened before setxkbmap runs, so the source starts with the old mapping and has to notice the
  // change itself.
  const std::unique_ptr<X11KeySource> source = OpenOn(display);
  ASSERT_NE(source, nullptr);
  // The Caps Lock key, ignored by the first mapping, becomes Control_L.
  ASSERT_EQ(e2e::RunCommand({.argv = {"setxkbmap", "-option", "ctrl:swapcaps"},
                             .env = {{"DISPLAY", display.name()}}})
                .status,
            0);
  ASSERT_TRUE(display.Xdotool(
      Keys({"keydown", xkeys::kCapsLock, "key", xkeys::kShiftL, "keyup", xkeys::kCapsLock})));
  // Nothing was read since the change, so its notice and the key events wait together, and the new
  // mapping has to be in force before the keys are decoded. With the old one Caps Lock would give
  // nothing, two inputs would come instead of four, and Collect would run to its limit.
  EXPECT_EQ(Collect(*source, 4),
            (std::vector<ChordInput>{Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}));
}

TEST(X11KeySourceTest, TheConnectionIsADescriptorThatTheSessionDoesNotInherit) {
  SKIP_WITHOUT("Xvfb");
  const XDisplay display;
  const std::unique_ptr<X11KeySource> source = OpenOn(display);
  ASSERT_NE(source, nullptr);
  // Close-on-exec: a program started by exec does not get the X connection.
  EXPECT_NE(fcntl(source->fd(), F_GETFD) & FD_CLOEXEC, 0);
  // Non-blocking, so reading a quiet connection cannot hang the caller's loop.
  EXPECT_NE(fcntl(source->fd(), F_GETFL) & O_NONBLOCK, 0);
  std::vector<ChordInput> none;
  // No event is not the end of the connection: Read still returns true and appends nothing.
  EXPECT_TRUE(source->Read(none));
  EXPECT_TRUE(none.empty());
}

// An authority file entry for every display (family FamilyWild, no
// address, no number) with a fixed MIT-MAGIC-COOKIE-1.
std::string WildcardCookie() {
  // Each field is a two-byte length, high byte first, then its bytes: the 18 characters of the
  // protocol name get 0x00 0x12. The braces matter, since with parentheses the two values would
  // mean a count and a fill character.
  auto counted = [](std::string_view field) {
    return std::string{static_cast<char>(field.size() >> 8), static_cast<char>(field.size() & 0xff)} +
           std::string(field);
  };
  // The family has no length before it. The empty address and number are still written, as two
  // zero bytes each.
  return std::string("\xff\xff", 2) + counted("") + counted("") + counted("MIT-MAGIC-COOKIE-1") +
         counted("0123456789abcdef");
}

TEST(X11KeySourceTest, EachFailureHasItsReason) {
  SKIP_WITHOUT("Xvfb", "xauth");
  e2e::TempDataDir dir;
  // The file is written before Xvfb starts, because the server is given it with -auth.
  dir.WriteFile("cookie", WildcardCookie());
  const std::string cookie = dir.PathOf("cookie");
  const std::string untrusted = dir.PathOf("untrusted");
  // Only clients with the cookie get in; an untrusted one (as ssh -X makes)
  // is not shown XInput.
  const XDisplay locked({"-auth", cookie});
  // xauth has to connect to the locked server to have a cookie made, so it runs with the full
  // cookie as its authority and writes the new one to the other file.
  ASSERT_EQ(e2e::RunCommand({.argv = {"xauth", "-q", "-f", untrusted, "generate", locked.name(),
                                      ".", "untrusted"},
                             .env = {{"DISPLAY", locked.name()}, {"XAUTHORITY", cookie}}})
                .status,
            0);
  const struct {
    std::string display;
    std::string authority;
    X11Failure failure;
  } kCases[] = {
      {"", cookie, X11Failure::kNoDisplay},
      {"no display name", cookie, X11Failure::kCannotConnect},
      {":65531", cookie, X11Failure::kCannotConnect},
      {locked.name(), dir.PathOf("none"), X11Failure::kCannotConnect},
      {locked.name(), untrusted, X11Failure::kNoXInput2},
      {locked.name(), cookie, X11Failure::kNone},
  };
  // An empty name is told apart from a display that cannot be reached. The file "none" is never
  // written, so that client has no cookie to show. The last case proves that the full cookie does
  // open the same display.
  for (const auto& c : kCases) {
    const testing::ScopedEnv authority("XAUTHORITY", c.authority);  // libxcb reads it to connect
    // Set anew for each case, so a reason left from the case before cannot pass for this one's.
    X11Failure failure = X11Failure::kNone;
    const bool opened = X11KeySource::Open(c.display, failure) != nullptr;
    EXPECT_EQ(opened, c.failure == X11Failure::kNone) << c.display << " " << c.authority;
    EXPECT_EQ(failure, c.failure) << c.display << " " << c.authority;
  }
}

}  // namespace
}  // namespace dialmap
