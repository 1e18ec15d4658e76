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
  struct Case {
    const char* dialmap_data;
    const char* xdg_data_home;
    const char* home;
    std::optional<std::string> named;
    std::optional<std::string> user;
  };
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
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(directory->back(), '/');
  EXPECT_EQ(directory->front(), '/');
}

// Which directory is used for what the current and the user's directory
// hold, and the line said if a file is then missing there. "@" stands for
// the current directory, "~" for the user's.
TEST(DataDirectoryTest, TheCurrentDirectoryUnlessOnlyTheUsersHoldsTheFiles) {
  struct Case {
    const char* label;
    std::vector<std::string> current;  // names present
    std::vector<std::string> user;
    char chosen;
    std::string looked_in;
  };
  const std::string both = "Looked in @ and ~; run dialmap-data init --user to put the sample data in ~.";
  const std::string only_here = "Looked in @ only, as it holds the other data file.";
  const Case cases[] = {
      {"both here", {"dialmap.dat", "dmcity.dat"}, {"dialmap.dat", "dmcity.dat"}, '@', only_here},
      {"one here", {"dmcity.dat"}, {"dialmap.dat", "dmcity.dat"}, '@', only_here},
      {"a directory here counts", {"dialmap.dat/"}, {"dialmap.dat", "dmcity.dat"}, '@', only_here},
      {"none here", {}, {"dialmap.dat", "dmcity.dat"}, '~', ""},
      {"old spellings", {}, {"DIALMAP.DAT", "dmcity.dat"}, '~', ""},
      {"one in the user's", {}, {"dialmap.dat"}, '@', both},
      {"none anywhere", {}, {}, '@', both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir current;
    ScratchDir user;
    for (const auto& [dir, names] : {std::pair{&current, c.current}, std::pair{&user, c.user}}) {
      for (const std::string& name : names) {
        if (name.back() == '/') {
          mkdir((*dir / name).c_str(), 0755);
        } else {
          ScratchDir::WriteFile(*dir / name, "x");
        }
      }
    }
    const DataPlaces places{current.path() + "/", std::nullopt, user.path() + "/"};
    const DataDirectory chosen = ChooseDataDirectory(places);
    EXPECT_EQ(chosen.path, c.chosen == '@' ? places.current : *places.user);
    std::string looked_in = c.looked_in;
    for (size_t at = looked_in.find_first_of("@~"); at != std::string::npos;
         at = looked_in.find_first_of("@~")) {
      looked_in.replace(at, 1, looked_in[at] == '@' ? places.current : *places.user);
    }
    EXPECT_EQ(chosen.looked_in, looked_in);
  }
}

// DIALMAP_DATA wins over everything; without a user's directory only the
// current one is looked in.
TEST(DataDirectoryTest, ANamedDirectoryOrNoHome) {
  ScratchDir current;
  ScratchDir::WriteFile(current / "dialmap.dat", "x");
  ScratchDir::WriteFile(current / "dmcity.dat", "x");
  const DataDirectory named =
      ChooseDataDirectory({current.path() + "/", "/srv/dialmap/", "/home/ann/.local/share/dialmap/"});
  EXPECT_EQ(named.path, "/srv/dialmap/");
  EXPECT_EQ(named.looked_in,
            "Looked in /srv/dialmap/ (named by DIALMAP_DATA); run dialmap-data init /srv/dialmap/ "
            "to put the sample data there.");

  ScratchDir empty;
  const DataDirectory homeless = ChooseDataDirectory({empty.path() + "/", std::nullopt, std::nullopt});
  EXPECT_EQ(homeless.path, empty.path() + "/");
  EXPECT_EQ(homeless.looked_in,
            "Looked in " + empty.path() + "/; run dialmap-data init to put the sample data there.");
}

}  // namespace
}  // namespace dialmap
