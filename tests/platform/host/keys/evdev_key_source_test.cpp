/*
 * Checks how keyboards are found and how the keys of several of them merge into one run of chord
 * inputs. EvdevKeySource takes over open descriptors, offers a single descriptor to poll, and
 * appends decoded inputs on Read, dropping a device that has hung up. Pipes stand in for keyboards
 * where only the reading matters, while IsKeyboard gets made-up capability bits and ScanKeyboards
 * made-up directories. The last test joins finding and reading on a uinput device, where the
 * machine allows one.
 */
#include "platform/host/keys/evdev_key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <variant>

#include "platform/host/keys/chord_inputs.h"
#include "platform/host/keys/evdev_keyboards.h"
#include "platform/host/keys/input_events.h"
#include "support/as_nobody.h"
#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using namespace testing::chord_inputs;
using testing::ScratchDir;
using testing::KeyEvents;

// The drop needs the report behind it: the decoder puts the held keys right only when that report
// ends the gap.
std::string Dropped() {
  input_event events[2] = {};
  events[0].type = EV_SYN;
  events[0].code = SYN_DROPPED;
  events[1].type = EV_SYN;
  events[1].code = SYN_REPORT;
  // The size is given because the events are full of zero bytes, at which a plain C string would
  // end.
  return std::string(reinterpret_cast<const char*>(events), sizeof events);
}

// Stand-ins for two keyboards: pipes whose read ends the source takes.
struct Keyboards {
  Keyboards() {
    std::vector<UniqueFd> read_ends;
    for (UniqueFd& write_end : write_ends) {
      int fds[2];
      // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed pipe is
      // only noted here. O_NONBLOCK lets a read of an emptied pipe return at once instead of
      // hanging the test.
      EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
      read_ends.emplace_back(fds[0]);
      write_end.Reset(fds[1]);
    }
    // The read ends now belong to the source; the test keeps the write ends, and closing one looks
    // to the source like a keyboard being pulled out.
    source = std::make_unique<EvdevKeySource>(std::move(read_ends));
  }
  UniqueFd write_ends[2];
  std::unique_ptr<EvdevKeySource> source;
};

// A step: bytes sent by keyboard 0 or 1, or that keyboard unplugged.
struct Send {
  int keyboard;
  std::string bytes;
};
struct Unplug {
  int keyboard;
};
using Step = std::variant<Send, Unplug>;

TEST(EvdevKeySourceTest, TheKeysOfEveryKeyboardReachTheChordAsTheyCome) {
  // Both keyboards feed one chord, so Ctrl on one and Shift on the other fire it, and a letter on
  // either spoils it. The cut at byte 30 falls inside an event, as an input_event takes 24 bytes
  // on 64-bit Linux; the source must keep the odd bytes until the rest arrives. An unplugged
  // keyboard's held Shift is let go behind a kOther, so that its release does not fire the chord.
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<ChordInput> inputs;
    int fires;
    size_t keyboards_left;
  } kCases[] = {
      {"Ctrl on one keyboard, Shift on the other",
       {Send{0, KeyEvents({{KEY_LEFTCTRL, 1}})}, Send{1, KeyEvents({{KEY_LEFTSHIFT, 1}})},
        Send{1, KeyEvents({{KEY_LEFTSHIFT, 0}})}, Send{0, KeyEvents({{KEY_LEFTCTRL, 0}})}},
       {Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}, 1, 2},
      {"a letter on the other keyboard",
       {Send{0, KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}})}, Send{1, KeyEvents({{KEY_X, 1}})},
        Send{0, KeyEvents({{KEY_LEFTSHIFT, 0}})}},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift)}, 0, 2},
      {"events cut anywhere",
       {Send{0, KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}}).substr(0, 30)},
        Send{0, KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}}).substr(30)},
        Send{0, KeyEvents({{KEY_LEFTSHIFT, 0}})}},
       {Down(kLCtrl), Down(kLShift), Up(kLShift)}, 1, 2},
      // A stream has no key state to ask: every key is taken as up.
      {"events lost",
       {Send{0, KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}}) + Dropped()},
        Send{0, KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0}})}},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl), Down(kLCtrl), Down(kLShift),
        Up(kLShift)},
       1, 2},
      {"a keyboard unplugged with Shift down",
       {Send{0, KeyEvents({{KEY_LEFTSHIFT, 1}})}, Send{1, KeyEvents({{KEY_LEFTCTRL, 1}})}, Unplug{0},
        Send{1, KeyEvents({{KEY_LEFTCTRL, 0}})}},
       {Down(kLShift), Down(kLCtrl), kOther, Up(kLShift), Up(kLCtrl)}, 0, 1},
      {"both unplugged", {Unplug{0}, Unplug{1}}, {}, 0, 0},
  };
  for (const auto& c : kCases) {
    Keyboards keyboards;
    std::vector<ChordInput> got;
    // Each step read before the next, as a person types.
    for (const Step& step : c.steps) {
      // get_if gives null for an Unplug, so the other branch may take that alternative without a
      // check.
      if (const Send* send = std::get_if<Send>(&step)) {
        const UniqueFd& to = keyboards.write_ends[send->keyboard];
        // The few events of a step fit well within an empty pipe, so a short write means the test
        // itself went wrong.
        ASSERT_EQ(write(to.get(), send->bytes.data(), send->bytes.size()),
                  static_cast<ssize_t>(send->bytes.size()));
      } else {
        keyboards.write_ends[std::get<Unplug>(step).keyboard].Reset();
      }
      pollfd readable{keyboards.source->fd(), POLLIN, 0};
      // A hangup wakes the poll just as data does, so both kinds of step pass here. The ten
      // seconds only bound a failing run.
      ASSERT_EQ(poll(&readable, 1, 10000), 1) << c.what;
      // Read adds to `got` and never clears it, so the list grows over the steps into the whole
      // run.
      keyboards.source->Read(got);
    }
    EXPECT_EQ(got, c.inputs) << c.what;
    EXPECT_EQ(Fires(got), c.fires) << c.what;
    EXPECT_EQ(keyboards.source->devices(), c.keyboards_left) << c.what;
  }
}

TEST(EvdevKeySourceTest, IdleTheSourceIsADescriptorWithNothingToRead) {
  Keyboards keyboards;
  const int fd = keyboards.source->fd();
  // Close-on-exec keeps the descriptor from leaking into programs the process starts.
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  pollfd readable{fd, POLLIN, 0};
  EXPECT_EQ(poll(&readable, 1, 0), 0);
  std::vector<ChordInput> none;
  // True with nothing read: an idle source still has its keyboards, unlike one left with no
  // device, for which Read returns false.
  EXPECT_TRUE(keyboards.source->Read(none));
  EXPECT_TRUE(none.empty());
}

TEST(EvdevKeySourceTest, WhatCannotBePolledIsLeftOut) {
  ScratchDir dir;
  ScratchDir::WriteFile(dir / "file", "");
  std::vector<UniqueFd> devices;
  // Linux's epoll refuses a regular file with EPERM, though poll() reports one as always readable.
  devices.emplace_back(open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC));
  EvdevKeySource source(std::move(devices));
  EXPECT_EQ(source.devices(), 0u);
  std::vector<ChordInput> none;
  EXPECT_FALSE(source.Read(none));
}

// The bits EVIOCGBIT gives for a device reporting `types` and `keys`.
std::vector<uint8_t> Bits(std::initializer_list<uint16_t> set, size_t count) {
  // Rounded up to whole bytes: KEY_MAX + 1 is 768 bits, so 96 bytes, and EV_MAX + 1 is 32 bits, so
  // 4.
  std::vector<uint8_t> bits((count + 7) / 8);
  for (uint16_t bit : set) bits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  return bits;
}

// `without` takes one key away again. Its default, KEY_RESERVED, is code 0, whose bit is not set
// in the first place, so by default nothing is lost.
std::vector<uint8_t> KeyBits(bool with_ctrl, uint16_t without = KEY_RESERVED) {
  std::vector<uint8_t> bits = Bits({KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                    KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                    KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z},
                                   KEY_MAX + 1);
  if (with_ctrl) bits[KEY_LEFTCTRL / 8] |= static_cast<uint8_t>(1u << (KEY_LEFTCTRL % 8));
  bits[without / 8] &= static_cast<uint8_t>(~(1u << (without % 8)));
  return bits;
}

TEST(EvdevKeyboardsTest, AKeyboardHasTheLettersAndCtrl) {
  const std::vector<uint8_t> kKeyEvents =
      Bits({EV_SYN, EV_KEY, EV_MSC, EV_LED, EV_REP}, EV_MAX + 1);
  const std::vector<uint8_t> kPointerEvents = Bits({EV_SYN, EV_REL, EV_MSC}, EV_MAX + 1);
  // Each refused device lacks one thing the first one has, or nearly everything. The pointer case
  // keeps all the key bits and still fails, so the event types must be looked at too. Empty
  // vectors must give false without being read past their end.
  const struct {
    const char* what;
    std::vector<uint8_t> types;
    std::vector<uint8_t> keys;
    bool keyboard;
  } kCases[] = {
      {"a keyboard", kKeyEvents, KeyBits(true), true},
      {"no Ctrl (a barcode reader, say)", kKeyEvents, KeyBits(false), false},
      {"a letter short (a media remote)", kKeyEvents, KeyBits(true, KEY_Q), false},
      {"no key events at all", kPointerEvents, KeyBits(true), false},
      {"a power button", Bits({EV_SYN, EV_KEY}, EV_MAX + 1), Bits({KEY_POWER}, KEY_MAX + 1), false},
      {"nothing told", {}, {}, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsKeyboard(c.types, c.keys), c.keyboard) << c.what;
}

TEST(EvdevKeyboardsTest, WhatIsNoDeviceIsLeftAlone) {
  ScratchDir dir;
  ScratchDir::WriteFile(dir / "event0", "not a device");
  // Opening a FIFO that has no writer blocks a plain read-only open, so this entry would also show
  // a scan that hangs.
  ASSERT_EQ(mkfifo((dir / "event1").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "event2").c_str(), 0700), 0);
  ScratchDir::WriteFile(dir / "mice", "");
  // A directory that does not exist gives the same empty answer; neither case may be taken for a
  // lack of rights.
  for (const std::string& directory : {dir.path(), dir / "none"}) {
    const KeyboardScan scan = ScanKeyboards(directory);
    EXPECT_TRUE(scan.keyboards.empty()) << directory;
    EXPECT_FALSE(scan.denied) << directory;
  }
}

// Root may open anything, so as root the scan runs as nobody.
TEST(EvdevKeyboardsTest, ADeviceWeMayNotOpenIsNotedWithItsGroup) {
  ScratchDir dir;
  // Nobody must be able to list and enter the directory, so that the device's own mode is the only
  // thing in the way.
  chmod(dir.path().c_str(), 0755);
  const std::string device = dir / "event7";
  ScratchDir::WriteFile(device, "");
  ASSERT_EQ(chmod(device.c_str(), 0600), 0);
  struct stat st {};
  ASSERT_EQ(stat(device.c_str(), &st), 0);
  // The checks are folded into a number, as the scan may run through AsNobody: 1 means the denial
  // was missed or a keyboard was returned, 2 that the group is wrong.
  const auto scan = [&] {
    const KeyboardScan found = ScanKeyboards(dir.path());
    if (!found.denied || !found.keyboards.empty()) return 1;
    // The group by name from /etc/group (gid 0 is root there).
    return found.group == (st.st_gid == 0 ? "root" : std::to_string(st.st_gid)) ? 0 : 2;
  };
  // An ordinary user owns the file and could read it at mode 0600, so for that user all rights are
  // taken away.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(device.c_str(), 0), 0);
  }
  EXPECT_EQ(geteuid() == 0 ? testing::AsNobody(scan) : scan(), 0);
}

// A virtual keyboard made through uinput, found among the devices by its
// name and read like any other. It is a real keyboard to the whole
// system: on a desktop the chord it types reaches the session too.
TEST(EvdevKeySourceTest, AVirtualKeyboardIsFoundAndRead) {
  const UniqueFd uinput(open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!uinput.valid()) {
    GTEST_SKIP() << "/dev/uinput cannot be opened here (" << std::strerror(errno)
                 << "): no virtual keyboard";
  }
  constexpr const char* kName = "dialmap test keyboard";
  // uinput accepts event types and keys only before UI_DEV_CREATE, so the bits come first, then
  // the setup, then the device.
  ASSERT_EQ(ioctl(uinput.get(), UI_SET_EVBIT, EV_KEY), 0);
  // The range from 1 to 83 includes the letters, left Ctrl and left Shift: enough to pass
  // IsKeyboard and to type the chord.
  for (int key = KEY_ESC; key <= KEY_KPDOT; ++key) {
    ASSERT_EQ(ioctl(uinput.get(), UI_SET_KEYBIT, key), 0);
  }
  uinput_setup setup{};
  setup.id.bustype = BUS_VIRTUAL;
  // One byte short of the zeroed field, so the name stays terminated.
  std::strncpy(setup.name, kName, sizeof setup.name - 1);
  ASSERT_EQ(ioctl(uinput.get(), UI_DEV_SETUP, &setup), 0);
  ASSERT_EQ(ioctl(uinput.get(), UI_DEV_CREATE), 0);

  // The device node comes a moment later.
  std::vector<UniqueFd> ours;
  // Up to 100 tries 50 ms apart, about five seconds; the poll without descriptors is only a sleep.
  for (int tries = 0; ours.empty() && tries < 100; ++tries) {
    poll(nullptr, 0, 50);
    for (UniqueFd& keyboard : ScanKeyboards().keyboards) {
      char name[256] = {};
      // If the ioctl fails, the zeroed name stays empty and matches nothing.
      ioctl(keyboard.get(), EVIOCGNAME(sizeof name - 1), name);
      if (std::string(name) == kName) ours.push_back(std::move(keyboard));
    }
  }
  ASSERT_EQ(ours.size(), 1u) << "the virtual keyboard did not show under /dev/input";
  // The source has the device open before anything is typed, since evdev hands a reader only the
  // events that come after its open.
  EvdevKeySource source(std::move(ours));
  const std::string typed = KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTSHIFT, 0},
                                    {KEY_LEFTCTRL, 0}});
  ASSERT_EQ(write(uinput.get(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::vector<ChordInput> got;
  // The four inputs may arrive over several reads, so it reads until all are there.
  while (got.size() < 4) {
    pollfd readable{source.fd(), POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 10000), 1);
    ASSERT_TRUE(source.Read(got));
  }
  EXPECT_EQ(got, (std::vector<ChordInput>{Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}));
  EXPECT_EQ(Fires(got), 1);
  // After a failed ASSERT this line is not reached, but closing the uinput descriptor removes the
  // device as well.
  ioctl(uinput.get(), UI_DEV_DESTROY);
}

}  // namespace
}  // namespace dialmap
