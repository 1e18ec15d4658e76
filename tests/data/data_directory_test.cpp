/*
 * Checks how the data directory is settled in two steps: environment strings become candidate
 * places, then one place is chosen together with the sentence that tells the user where the
 * program looked. The first step gets its variables as plain arguments, so the cases neither read
 * nor change the real environment. The second gets hand-built places but looks at real files,
 * hence the scratch directories. Directories carry a trailing slash throughout.
 */
#include "data/data_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using testing::ScratchDir;

TEST(DataDirectoryTest, PlacesFromTheEnvironment) {
  // A null input stands for an unset variable, and nullopt in an expected field means that the
  // variables yield no such place.
  struct Case {
    const char* dialmap_data;
    const char* xdg_data_home;
    const char* home;
    std::optional<std::string> named;
    std::optional<std::string> user;
  };
  // A relative DIALMAP_DATA is joined to the current directory as text, without resolving dots:
  // "../data" gives "/work/../data/". A slash is added only where the value lacks one.
  const Case cases[] = {
      {nullptr, nullptr, "/home/ann", std::nullopt, "/home/ann/.local/share/dialmap/"},
      {nullptr, nullptr, "/home/ann/", std::nullopt, "/home/ann/.local/share/dialmap/"},
      {nullptr, "/xdg", "/home/ann", std::nullopt, "/xdg/dialmap/"},
      {nullptr, "/xdg/", nullptr, std::nullopt, "/xdg/dialmap/"},
      // Empty counts as unset; a relative XDG_DATA_HOME is not used.
      {"", "", "/home/ann", std::nullopt, "/home/ann/.local/share/dialmap/"},
      {nullptr, "xdg", "/home/ann", std::nullopt, "/home/ann/.local/share/dialmap/"},
      {nullptr, nullptr, nullptr, std::nullopt, std::nullopt},
      {nullptr, "", "", std::nullopt, std::nullopt},
      {"/data", nullptr, nullptr, "/data/", std::nullopt},
      {"/data/", nullptr, nullptr, "/data/", std::nullopt},
      {"data", nullptr, nullptr, "/work/data/", std::nullopt},
      {"../data", nullptr, nullptr, "/work/../data/", std::nullopt},
  };
  for (const Case& c : cases) {
    // Null pointers are replaced by "-" because building a std::string from null is undefined; an
    // empty value prints as nothing and so stays distinct.
    SCOPED_TRACE(std::string(c.dialmap_data ? c.dialmap_data : "-") + " " +
                 (c.xdg_data_home ? c.xdg_data_home : "-") + " " + (c.home ? c.home : "-"));
    const DataPlaces places = DataPlacesFrom("/work/", c.dialmap_data, c.xdg_data_home, c.home);
    EXPECT_EQ(places.current, "/work/");
    EXPECT_EQ(places.named, c.named);
    EXPECT_EQ(places.user, c.user);
  }
}

TEST(DataDirectoryTest, CurrentDirectoryEndsWithASlash) {
  const auto directory = CurrentDirectory();
  // Must stop the test here, since reading through an empty optional is undefined.
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(directory->back(), '/');
  EXPECT_EQ(directory->front(), '/');
}

// DIALMAP_DATA wins; otherwise the current directory, whatever the user's
// data directory holds (a program started away from its files reports the
// missing one), with the line said after a missing file's message.
TEST(DataDirectoryTest, TheNamedDirectoryElseTheCurrentOne) {
  ScratchDir current;
  ScratchDir user;
  // Both files exist only in the user's directory, so a choice made by searching for them would
  // fail the checks on here below.
  ScratchDir::WriteFile(user / "dialmap.dat", "x");
  ScratchDir::WriteFile(user / "dmcity.dat", "x");
  const std::string here = current.path() + "/";
  const std::string users = user.path() + "/";

  const DataDirectory named = ChooseDataDirectory({here, "/srv/dialmap/", users});
  EXPECT_EQ(named.path, "/srv/dialmap/");
  EXPECT_EQ(named.looked_in,
            "Looked in /srv/dialmap/ (named by DIALMAP_DATA); run dialmap-data init /srv/dialmap/ "
            "to put the sample data there.");

  const DataDirectory chosen = ChooseDataDirectory({here, std::nullopt, users});
  EXPECT_EQ(chosen.path, here);
  EXPECT_EQ(chosen.looked_in,
            "Looked in " + here +
                "; dialmap-data init puts the sample data there, or set DIALMAP_DATA to a directory "
                "that holds them (dialmap-data init --user fills " + users + ").");

  // Without a user's directory, the hint about init --user drops out of the sentence.
  const DataDirectory homeless = ChooseDataDirectory({here, std::nullopt, std::nullopt});
  EXPECT_EQ(homeless.path, here);
  EXPECT_EQ(homeless.looked_in,
            "Looked in " + here +
                "; dialmap-data init puts the sample data there, or set DIALMAP_DATA to a directory "
                "that holds them.");

  // Comes last because it changes what is said about here: with one of the two files present, the
  // advice to run init gives way. The upper-case name counts as the city file.
  ScratchDir::WriteFile(current / "DMCITY.DAT", "x");
  EXPECT_EQ(ChooseDataDirectory({here, std::nullopt, users}).looked_in,
            "Looked in " + here + ", which holds only the other one.");
}

}  // namespace
}  // namespace dialmap
