#include "platform/system/system_printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using testing::TestDataDir;

// Code page 437: a frame corner, two double lines and a corner, a-umlaut.
const std::vector<std::string> kPage = {"\xC9\xCD\xCD\xBB BURBANK \x84", "", "   last"};
const std::string kPageUtf8 = "╔══╗ BURBANK ä\n\n   last\n";

// A page far larger than a pipe holds, for commands that stop reading.
std::vector<std::string> LargePage() { return std::vector<std::string>(20000, std::string(79, 'x')); }

Status PrintOn(const std::string& destination, const std::vector<std::string>& lines = kPage) {
  SystemPrinterPorts ports(destination, "unused");
  return ports.PrintLines(lines);
}

void ExpectNoChildLeft() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "a print command was not waited for";
}

TEST(SystemPrinterPortsTest, AFileGetsEachPageAppendedAsUtf8) {
  TestDataDir dir;
  const std::string path = dir.directory() + "lpt2.prn";
  ASSERT_TRUE(PrintOn(path).ok());
  ASSERT_TRUE(PrintOn(path).ok());
  EXPECT_EQ(TestDataDir::ReadFile(path), kPageUtf8 + kPageUtf8);
}

TEST(SystemPrinterPortsTest, ACommandGetsThePageOnItsInput) {
  TestDataDir dir;
  const std::string path = dir.directory() + "printed.txt";
  ASSERT_TRUE(PrintOn("|tee   -a " + path).ok());  // blanks between the arguments
  ASSERT_TRUE(PrintOn("|tee -a " + path).ok());
  EXPECT_EQ(TestDataDir::ReadFile(path), kPageUtf8 + kPageUtf8);
  ExpectNoChildLeft();
}

TEST(SystemPrinterPortsTest, FaultsComeBackAsShortReasons) {
  TestDataDir dir;
  const std::string killer = dir.directory() + "killer";
  TestDataDir::WriteFile(killer, "#!/bin/sh\nkill -KILL $$\n");
  chmod(killer.c_str(), 0755);
  std::filesystem::create_directory(dir.directory() + "sub");
  ASSERT_EQ(mkfifo((dir.directory() + "fifo").c_str(), 0600), 0);
  const struct {
    std::string destination;
    std::string reason;  // the message begins with it
  } kCases[] = {
      {"|dialmap-no-such-command -x", "dialmap-no-such-command: command not found"},
      {"|false", "false exited with status 1"},
      {"|ls " + dir.directory() + "nothing", "ls exited with status 2: ls: cannot access"},
      {"|" + killer, killer + " was killed by signal 9"},
      {"|  ", "no print command after |"},
      {"", "no printer set for this port"},
      {dir.directory() + "missing/lpt2.prn", "lpt2.prn: No such file or directory"},
      {dir.directory() + "sub", "sub: Is a directory"},
      {dir.directory() + "fifo", "fifo: No such device or address"},  // no reader
      {"/dev/full", "full: No space left on device"},
  };
  for (const auto& c : kCases) {
    const Status status = PrintOn(c.destination);
    ASSERT_FALSE(status.ok()) << c.destination;
    EXPECT_EQ(status.message().substr(0, c.reason.size()), c.reason);
    EXPECT_LE(status.message().size(), 48u + dir.directory().size()) << status.message();
  }
  ExpectNoChildLeft();
}

// The command's exit status decides; one that stops reading or never reads
// does not end the program with SIGPIPE and is not waited on forever.
TEST(SystemPrinterPortsTest, ACommandThatStopsReadingIsNoFault) {
  const auto start = std::chrono::steady_clock::now();
  for (const std::string command : {"|true", "|head -c 10", "|sleep 1"}) {
    EXPECT_TRUE(PrintOn(command, LargePage()).ok()) << command;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGPIPE)) << "the signal mask is restored";
  ExpectNoChildLeft();
}

// Whether process `pid` has ended (gone, or a zombie that is not ours to
// reap), waiting a little for the signal to take effect.
bool Ended(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    if (line.substr(line.rfind(')') + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void WriteScript(const std::string& path, const std::string& body) {
  TestDataDir::WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// A command that never ends is given the time limit from the last byte of
// the page; then its whole process group is ended and the print fails.
TEST(SystemPrinterPortsTest, ACommandThatNeverEndsIsStoppedAfterTheLimit) {
  TestDataDir dir;
  const std::string leaves = dir.directory() + "leaves";
  const std::string deaf = dir.directory() + "deaf";
  const std::string pid_file = dir.directory() + "pid";
  // Reads the page, leaves a process of its group behind, never exits.
  WriteScript(leaves, "cat >/dev/null\nsleep 1000 &\necho $! >" + pid_file + "\nwait\n");
  // Ignores SIGTERM, so only SIGKILL ends it.
  WriteScript(deaf, "trap '' TERM\necho $$ >" + pid_file + "\nsleep 1000\n");
  const struct {
    std::string command;
    std::string reason;
  } kCases[] = {
      {"|sleep 1000", "sleep did not finish and was stopped"},
      {"|" + leaves, leaves + " did not finish and was stopped"},
      {"|" + deaf, deaf + " did not finish and was stopped"},
  };
  for (const auto& c : kCases) {
    std::remove(pid_file.c_str());
    SystemPrinterPorts ports(c.command, "unused", {.time_limit = std::chrono::milliseconds(300)});
    const Status status = ports.PrintLines(kPage);
    ASSERT_FALSE(status.ok()) << c.command;
    EXPECT_EQ(status.message(), c.reason);
    const std::string pid = TestDataDir::ReadFile(pid_file);
    if (!pid.empty()) {
      EXPECT_TRUE(Ended(std::stoi(pid))) << c.command << " left " << pid;
    }
  }
  ExpectNoChildLeft();
}

// However it is named, a data file is no printer: the page would be
// appended to it. A data file's name not in use is refused without being
// created: an empty file there would be read as the data next time.
TEST(SystemPrinterPortsTest, ADataFileIsRefusedAsAPrinter) {
  TestDataDir dir;
  const std::string data = dir.directory() + "dialmap.dat";
  const std::string unused = dir.directory() + "DIALMAP.DAT";
  const std::string before = TestDataDir::ReadFile(data);
  std::filesystem::create_symlink(data, dir.directory() + "link.prn");
  std::filesystem::create_hard_link(data, dir.directory() + "hard.prn");
  std::filesystem::create_directory(dir.directory() + "sub");
  const PrintLimits limits{.refused_files = {data, unused, dir.directory() + "dmcity.dat"}};
  for (const std::string name :
       {"dialmap.dat", "link.prn", "hard.prn", "sub/../dialmap.dat", "DIALMAP.DAT"}) {
    SystemPrinterPorts ports(dir.directory() + name, "unused", limits);
    const Status status = ports.PrintLines(kPage);
    ASSERT_FALSE(status.ok()) << name;
    EXPECT_EQ(status.message(), std::filesystem::path(name).filename().string() +
                                    " is a data file, not a printer");
  }
  EXPECT_EQ(TestDataDir::ReadFile(data), before);
  EXPECT_FALSE(std::filesystem::exists(unused));
  SystemPrinterPorts other(dir.directory() + "lpt2.prn", "unused", limits);
  EXPECT_TRUE(other.PrintLines(kPage).ok());
}

// A pseudo-terminal in raw mode stands in for /dev/lp0.
TEST(SystemPrinterPortsTest, ADeviceGetsRawCodePage437WithCrLf) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string device = ptsname(master);
  const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);  // keeps it raw and open
  ASSERT_GE(slave, 0);
  termios mode{};
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);

  ASSERT_TRUE(PrintOn(device).ok());
  const std::string expected = "\xC9\xCD\xCD\xBB BURBANK \x84\r\n\r\n   last\r\n";
  std::string received;
  pollfd ready{master, POLLIN, 0};
  while (received.size() < expected.size() && poll(&ready, 1, 2000) > 0) {
    char buffer[256];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<size_t>(got));
  }
  EXPECT_EQ(received, expected);
  close(slave);
  close(master);
}

TEST(SystemPrinterPortsTest, SwapSendsPagesToTheOtherPortAndTwiceRestores) {
  TestDataDir dir;
  SystemPrinterPorts ports(dir.directory() + "one.prn", dir.directory() + "two.prn");
  ports.Swap();
  ASSERT_TRUE(ports.PrintLines({"to two"}).ok());
  ports.Swap();
  ASSERT_TRUE(ports.PrintLines({"to one"}).ok());
  EXPECT_EQ(TestDataDir::ReadFile(dir.directory() + "one.prn"), "to one\n");
  EXPECT_EQ(TestDataDir::ReadFile(dir.directory() + "two.prn"), "to two\n");
  EXPECT_EQ(ports.destination(0), dir.directory() + "one.prn");
}

TEST(SystemPrinterPortsTest, DefaultsGiveWayToTheUsersSettings) {
  const SystemPrinterPorts defaults = MakeSystemPrinterPorts("/data/", {});
  EXPECT_EQ(defaults.destination(0), "|lp");
  EXPECT_EQ(defaults.destination(1), "/data/lpt2.prn");
  const SystemPrinterPorts chosen = MakeSystemPrinterPorts("/data/", {"|lpr -P desk", "/dev/lp0"});
  EXPECT_EQ(chosen.destination(0), "|lpr -P desk");
  EXPECT_EQ(chosen.destination(1), "/dev/lp0");

  setenv("DIALMAP_LPT1", "|lpr -P desk", 1);
  setenv("DIALMAP_LPT2", "", 1);  // empty: the default stays
  const PrinterSettings settings = PrinterSettingsFromEnvironment();
  unsetenv("DIALMAP_LPT1");
  unsetenv("DIALMAP_LPT2");
  EXPECT_EQ(settings.lpt1, "|lpr -P desk");
  EXPECT_EQ(settings.lpt2, std::nullopt);
}

}  // namespace
}  // namespace dialmap
