/*
 * Tests a state file that records its holder and stays locked while it is held. Acquire gives a
 * holder object, or null with a reason, and the tests compare the file's text, its mode and the
 * message. OtherHolder takes the file in a forked process, so that a test can meet a live holder
 * and then the file a killed one leaves behind. The remaining tests put something else under the
 * file's name, or bar the way to it, and check that it is refused and left as it was.
 */
#include "platform/host/ipc/state_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using testing::ScratchDir;

constexpr uid_t kNobody = 65534;

// Everything but pid and uid is fixed, so RecordText can foretell the file byte for byte. The two
// must change together.
StateRecord Record(pid_t pid) {
  return {pid, geteuid(), "/dev/pts/7", "/run/user/0/dialmap/7.sock", 1766500000, "4.0"};
}

std::string RecordText(pid_t pid) {
  return "pid " + std::to_string(pid) + "\nuid " + std::to_string(geteuid()) +
         "\ntty /dev/pts/7\nsocket /run/user/0/dialmap/7.sock\nstart 1766500000\nversion 4.0\n";
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  // lstat reports on a link itself instead of what it points to. If it fails, the zeroed struct
  // gives mode 0, which matches no expected mode.
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(StateFileTest, AFreshFileHoldsTheRecordAndGoesWithItsHolder) {
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  std::string error;
  {
    // With no umask to help, the 0600 checked below has to come from Acquire itself. The old mask
    // is put back before the first assertion that could leave the test.
    const mode_t old_mask = umask(0);
    auto file = StateFile::Acquire(path, Record(getpid()), error);
    umask(old_mask);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(file->path(), path);
    EXPECT_EQ(ScratchDir::ReadFile(path), RecordText(getpid()));
    EXPECT_EQ(Mode(path), 0600u);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A copy of the host in another process, holding the file until killed.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& path) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      std::string error;
      // Stays in scope through pause, so the child keeps its hold until it is killed.
      auto file = StateFile::Acquire(path, Record(getpid()), error);
      const char answer = file ? 'y' : 'n';
      [[maybe_unused]] ssize_t n = write(ready[1], &answer, 1);
      pause();
      _exit(0);
    }
    // With the parent's copy closed, the read below returns at once, without a byte, if the child
    // dies before it reports.
    close(ready[1]);
    char answer = 0;
    EXPECT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    close(ready[0]);
  }
  // As SIGKILL does: no clean-up, the file stays behind with its lock free.
  void Kill() {
    kill(pid_, SIGKILL);
    // The kernel frees the lock as the process ends; waiting for that keeps the next Acquire from
    // coming too early.
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

TEST(StateFileTest, AFileInUseIsRefusedAndAStaleOneTakenOver) {
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  OtherHolder other(path);
  std::string error;
  EXPECT_EQ(StateFile::Acquire(path, Record(getpid()), error), nullptr);
  // The pid is that of the other process, not the one in the record offered here.
  EXPECT_EQ(error, "dmswap.$$$ is in use by process " + std::to_string(other.pid()));
  EXPECT_EQ(ScratchDir::ReadFile(path), RecordText(other.pid())) << "the holder's record was touched";

  other.Kill();
  ASSERT_TRUE(std::filesystem::exists(path));
  // Loosened on purpose: a takeover must bring the mode back to 0600 as well as replace the
  // record.
  chmod(path.c_str(), 0644);
  auto file = StateFile::Acquire(path, Record(getpid()), error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(ScratchDir::ReadFile(path), RecordText(getpid()));
  EXPECT_EQ(Mode(path), 0600u);
}

TEST(StateFileTest, ARecordThatDoesNotReadStillMeansInUse) {
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  OtherHolder other(path);
  // Spoils the text while the other process keeps its lock. The lock alone decides that the file
  // is in use; the record merely supplies the pid for the message, which is now left out.
  ScratchDir::WriteFile(path, "garbage");
  std::string error;
  EXPECT_EQ(StateFile::Acquire(path, Record(getpid()), error), nullptr);
  EXPECT_EQ(error, "dmswap.$$$ is in use by another process");
  other.Kill();
}

TEST(StateFileTest, AnythingButOurOwnPlainFileIsRefusedAndLeftAlone) {
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  const std::string target = dir / "precious";
  // Each case sets up the path from nothing. The fifo has no process at its other end, so Acquire
  // must also return without waiting for one.
  const struct {
    const char* what;
    std::function<void()> make;
    std::string error;
  } kCases[] = {
      {"a link to a file", [&] { ScratchDir::WriteFile(target, "keep me");
                                 ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); },
       "dmswap.$$$ is a symbolic link; not followed"},
      {"a dangling link", [&] { ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); },
       "dmswap.$$$ is a symbolic link; not followed"},
      {"a second name", [&] { ScratchDir::WriteFile(target, "keep me");
                              ASSERT_EQ(link(target.c_str(), path.c_str()), 0); },
       "dmswap.$$$ has more than one name; not used"},
      {"a fifo", [&] { mkfifo(path.c_str(), 0600); }, "dmswap.$$$ is not a regular file; not used"},
      {"a directory", [&] { mkdir(path.c_str(), 0700); }, "dmswap.$$$: Is a directory"},
  };
  for (const auto& c : kCases) {
    // Removes a link itself and not its target, which is why the target is removed separately.
    std::filesystem::remove_all(path);
    std::filesystem::remove(target);
    c.make();
    // False for the dangling link: Acquire must not create the target through it. Where there is a
    // target, its text must survive too.
    const bool had_target = std::filesystem::exists(target);
    std::string error;
    EXPECT_EQ(StateFile::Acquire(path, Record(getpid()), error), nullptr) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(std::filesystem::exists(target), had_target) << c.what;
    if (had_target) {
      EXPECT_EQ(ScratchDir::ReadFile(target), "keep me") << c.what;
    }
  }
}

TEST(StateFileTest, AnotherUsersFileIsRefusedAndLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  // Nobody holds a lock on this file, so the refusal can only come from its owner.
  ScratchDir::WriteFile(path, "pid 1\n");
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  std::string error;
  EXPECT_EQ(StateFile::Acquire(path, Record(getpid()), error), nullptr);
  EXPECT_EQ(error, "dmswap.$$$ belongs to another user (uid 65534); not used");
  EXPECT_EQ(ScratchDir::ReadFile(path), "pid 1\n");
}

// The error of an Acquire in a directory we may not write to. Root may
// write anywhere, so as root it runs in a child that became nobody.
std::string AcquireInReadOnlyDirectory(const ScratchDir& dir) {
  const std::string path = dir / kStateFileName;
  // Leaves the owner free to read and enter the directory but not to create a file in it.
  chmod(dir.path().c_str(), 0500);
  std::string error;
  if (geteuid() != 0) {
    EXPECT_EQ(StateFile::Acquire(path, Record(getpid()), error), nullptr);
    return error;
  }
  // Mode 0500 lets in the owner alone, so the child has to own the directory to get as far as the
  // failing create.
  EXPECT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first, while the process still has the right to do it.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
    const bool got = StateFile::Acquire(path, Record(getpid()), error) != nullptr;
    [[maybe_unused]] ssize_t n = write(report[1], error.data(), error.size());
    _exit(got ? 2 : 0);
  }
  close(report[1]);
  // Zeroed, and read one byte short of its size, so the text always ends in a zero.
  char text[256] = {};
  [[maybe_unused]] ssize_t n = read(report[0], text, sizeof text - 1);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Zero means a normal exit without the file. Exit code 1 stands for a failed change of user, 2
  // for a file that was wrongly obtained.
  EXPECT_EQ(status, 0) << "the child could not run or got the file";
  return text;
}

TEST(StateFileTest, ADirectoryWeCannotWriteToGivesTheReason) {
  ScratchDir dir;
  EXPECT_EQ(AcquireInReadOnlyDirectory(dir),
            "cannot create " + (dir / kStateFileName) + ": Permission denied");
  EXPECT_FALSE(std::filesystem::exists(dir / kStateFileName));
}

TEST(StateFileTest, RemoveTakesOnlyOurOwnFile) {
  ScratchDir dir;
  const std::string path = dir / kStateFileName;
  std::string error;
  auto file = StateFile::Acquire(path, Record(getpid()), error);
  ASSERT_NE(file, nullptr) << error;
  // Someone replaced it meanwhile: theirs stays.
  std::filesystem::remove(path);
  ScratchDir::WriteFile(path, "theirs");
  // The name is the same but the file behind it is another, so neither this call nor the
  // destructor after it may delete by name alone.
  file->Remove();
  EXPECT_EQ(ScratchDir::ReadFile(path), "theirs");
  file.reset();
  EXPECT_EQ(ScratchDir::ReadFile(path), "theirs");
}

}  // namespace
}  // namespace dialmap
