// Where the programs find the data files, and what a data file that cannot
// be read does to them: the batch run, the menu and dialmap-data query,
// each as a user starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/piped_run.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {
namespace {

namespace fs = std::filesystem;

// The sample gives 818-555 to VAN NUYS; the other copy gives it to SIERRA
// MADRE (city 22, another city of 818), so an answer tells which was read.
constexpr char kOtherCity = 22;
constexpr int kEntryOf818_555 = 354;

PipedResult Piped(const char* binary, std::vector<std::string> args, const std::string& working_dir,
                const EnvironmentChanges& env = {}, const std::string& input = {}) {
  return RunPiped({.binary = binary,
                   .args = std::move(args),
                   .working_dir = working_dir,
                   .env = env,
                   .input = input});
}

// The city that the batch run and the query give 818-555-1234 (both must
// agree), or the batch run's standard error when it answers nothing.
std::string CityOf818_555(const std::string& working_dir, const EnvironmentChanges& env) {
  const PipedResult batch = Piped(DIALMAP_BINARY, {"818-555-1234"}, working_dir, env);
  const PipedResult query = Piped(DIALMAP_DATA_TOOL, {"query", "818-555-1234"}, working_dir, env);
  for (const char* city : {"VAN NUYS", "SIERRA MADRE"}) {
    if (batch.out.find(std::string("assigned to ") + city) != std::string::npos) {
      EXPECT_NE(query.out.find(std::string(",") + city + ","), std::string::npos) << query.out;
      return city;
    }
  }
  return batch.err;
}

// DIALMAP_DATA first; then the current directory when it holds a data
// file; then the user's data directory when it holds both.
TEST(DataFilesE2eTest, TheProgramsFindTheDataByOneRule) {
  TempDataDir here;
  TempDataDir home;
  const std::string user = home.path() + "/.local/share/dialmap";
  fs::create_directories(user);
  TempDataDir named;
  named.CopySampleData();
  const EnvironmentChanges by_xdg = {{"XDG_DATA_HOME", home.path() + "/.local/share"}};
  const EnvironmentChanges by_home = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", home.path()}};
  EnvironmentChanges by_name = by_home;
  by_name["DIALMAP_DATA"] = named.path();

  // Nothing here: the current directory's message, and what to do, even
  // with the user's data directory full; that directory is where
  // DIALMAP_DATA may point.
  for (const char* name : {"dialmap.dat", "dmcity.dat"}) {
    fs::copy_file(fs::path(DIALMAP_SAMPLE_DIR) / name, fs::path(user) / name);
  }
  for (const EnvironmentChanges& env : {by_home, by_xdg}) {
    const PipedResult missing = Piped(DIALMAP_BINARY, {"818-555-1234"}, here.path(), env);
    EXPECT_EQ(missing.status, ExitStatus::Exited(1));
    EXPECT_EQ(missing.err, "The file DMCITY.DAT must be in the current directory!\nLooked in " +
                               here.path() +
                               "/; dialmap-data init puts the sample data there, or set DIALMAP_DATA "
                               "to a directory that holds them (dialmap-data init --user fills " +
                               user + "/).\n");
  }
  std::string other = testing::ScratchDir::ReadFile(user + "/dialmap.dat");
  other[kEntryOf818_555] = kOtherCity;
  testing::ScratchDir::WriteFile(user + "/dialmap.dat", other);
  EXPECT_EQ(CityOf818_555(here.path(), by_name), "VAN NUYS");

  // DIALMAP_DATA wins over the current directory's own files, also when
  // relative.
  here.CopySampleData();
  EXPECT_EQ(CityOf818_555(here.path(), by_home), "VAN NUYS");
  by_name["DIALMAP_DATA"] = fs::relative(user, here.path()).string();
  EXPECT_EQ(CityOf818_555(here.path(), by_name), "SIERRA MADRE");

  // The data directory is the program's for the rest of the run: the
  // second printer's file lands there.
  const PipedResult printed = Piped(DIALMAP_BINARY, {"818-555-1234"}, here.path(), by_name, "p2");
  EXPECT_EQ(printed.status, ExitStatus::Exited(0)) << printed.err;
  EXPECT_TRUE(fs::exists(user + "/lpt2.prn"));
  EXPECT_FALSE(fs::exists(here.PathOf("lpt2.prn")));
}

TEST(DataFilesE2eTest, TheHelpTellsTheRule) {
  TempDataDir empty;
  const PipedResult help = Piped(DIALMAP_BINARY, {"--help"}, empty.path());
  for (const char* part : {"DIALMAP_DATA", "$XDG_DATA_HOME/dialmap", "~/.local/share/dialmap",
                           "dialmap-data init --user"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
}

// A read that fails (here a data file is the process's own memory, whose
// first pages are never mapped: a regular file whose reads fail with EIO).
// At the start, the settings: one line and status 1 before any screen.
// While the batch run answers: the error line in place of the answer, the
// other words answered, and status 1 after the output. Nothing written.
TEST(DataFilesE2eTest, AReadThatFailsIsAnErrorAndStatusOne) {
  struct Case {
    const char* failing;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"dmcity.dat",
       "DIALMAP v4.0  Los Angeles Prefix Lookup\n\n"
       "818-555-1234 - ERROR: Cannot read dmcity.dat: Input/output error\n\n"
       "150 - ERROR: Prefix too low\n",
       ""},
      {"dialmap.dat", "", "dialmap: Cannot read dialmap.dat: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    TempDataDir dir;
    dir.CopySampleData();
    fs::remove(dir.PathOf(c.failing));
    fs::create_symlink("/proc/self/mem", dir.PathOf(c.failing));
    const std::string other = c.failing == std::string("dialmap.dat") ? "dmcity.dat" : "dialmap.dat";
    const std::string before = dir.ReadFile(other);
    const PipedResult run = Piped(DIALMAP_BINARY, {"818-555-1234", "150"}, dir.path());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, ExitStatus::Exited(1));
    EXPECT_EQ(dir.ReadFile(other), before);
  }
}

// Mode 000 stops only a user who is not root, and the tests run as root:
// the programs are run as nobody (setpriv), so that the mode counts.
class UnreadableAsAUserE2eTest : public ::testing::Test {
 protected:
  UnreadableAsAUserE2eTest() {
    dir.CopySampleData();
    chmod(dir.path().c_str(), 0755);
  }

  // `binary` with `args`, as nobody when the test runs as root.
  std::vector<std::string> AsUser(const char* binary, std::vector<std::string> args) const {
    if (geteuid() != 0) {
      args.insert(args.begin(), binary);
      return args;
    }
    args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               binary});
    return args;
  }

  PipedResult RunAsUser(const char* binary, std::vector<std::string> args) {
    std::vector<std::string> command = AsUser(binary, std::move(args));
    const std::string program = command.front();
    command.erase(command.begin());
    return Piped(program.c_str(), std::move(command), dir.path());
  }

  TempDataDir dir;
};

TEST_F(UnreadableAsAUserE2eTest, AtStartTheFileIsNamedWithTheReason) {
  chmod(dir.PathOf("dialmap.dat").c_str(), 0);
  const PipedResult batch = RunAsUser(DIALMAP_BINARY, {"818-555-1234"});
  EXPECT_EQ(batch.err, "dialmap: Cannot read " + dir.path() + "/dialmap.dat: Permission denied\n");
  EXPECT_EQ(batch.out, "");
  EXPECT_EQ(batch.status, ExitStatus::Exited(1));

  const PipedResult query = RunAsUser(DIALMAP_DATA_TOOL, {"query", "818-555-1234"});
  EXPECT_EQ(query.err, "dialmap-data: " + dir.path() + "/dialmap.dat: Permission denied\n");
  EXPECT_EQ(query.out, "");
  EXPECT_EQ(query.status, ExitStatus::Exited(1));
}

// Taken away while the menu runs: the lookup shows the error line, the
// editor its message and writes nothing, and the menu goes on.
TEST_F(UnreadableAsAUserE2eTest, InTheMenuALookupAndTheEditorSayWhy) {
  std::vector<std::string> command = AsUser(DIALMAP_BINARY, {});
  const std::string program = command.front();
  command.erase(command.begin());
  PtySession session({.binary = program, .args = command, .working_dir = dir.path()});
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
  const std::string before = dir.ReadFile("dialmap.dat");
  chmod(dir.PathOf("dialmap.dat").c_str(), 0);

  session.Type("1");
  ASSERT_TRUE(session.WaitForRow(1, "Enter a number:"));
  session.Type("818-555-1234\r");
  ASSERT_TRUE(session.WaitForRow(3, "818-555-1234 - ERROR: Cannot read dialmap.dat: Permission denied"));
  session.Press(keys::kEsc);  // the end-of-page prompt
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));

  session.Type("7");
  ASSERT_TRUE(session.WaitForRow(1, "Enter area code:"));
  session.Type("818\r555\r");
  ASSERT_TRUE(session.WaitForRow(5, "Cannot read dialmap.dat: Permission denied"));
  session.Type("x");
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
  session.Press(keys::kEsc);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
  chmod(dir.PathOf("dialmap.dat").c_str(), 0644);
  EXPECT_EQ(dir.ReadFile("dialmap.dat"), before);
}

}  // namespace
}  // namespace dialmap::e2e
