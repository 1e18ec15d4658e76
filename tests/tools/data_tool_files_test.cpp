/*
 * Runs the reading and writing of data files and CSV sources against real temporary directories.
 * Each test, or each case of a table, starts from its own TestDataDir, which already holds
 * dialmap.dat and dmcity.dat. The writer is judged by file contents and by the full list of names
 * in the directory, so temporary files left behind count as failures. The readers are judged by
 * the bytes they return and by the exact message for an absent file.
 */
#include "tools/data_tool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using testing::TestDataDir;

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no fixed order, so they are sorted before any comparison.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DataToolFilesTest, WritesEveryFileReplacingOldOnes) {
  TestDataDir dir;
  ASSERT_TRUE(WriteFilesTogether(dir.directory(), {{"dialmap.dat", "new prefixes"}, {"extra.csv", "x"}}).ok());
  EXPECT_EQ(TestDataDir::ReadFile(dir.paths().prefix_file), "new prefixes");
  EXPECT_EQ(TestDataDir::ReadFile(dir.directory() + "extra.csv"), "x");
  EXPECT_EQ(DirectoryNames(dir.directory()), (std::vector<std::string>{"dialmap.dat", "dmcity.dat", "extra.csv"}));
  // The keyword struct is needed because stat is also the name of the function called next.
  struct stat info {};
  ASSERT_EQ(stat((dir.directory() + "extra.csv").c_str(), &info), 0);
  // A temporary file made with mkstemp has mode 0600; if one is renamed into place, its mode must
  // be widened first.
  EXPECT_EQ(info.st_mode & 0444, 0444u) << "readable like a plainly created file";
}

// A fault with any one file leaves the directory exactly as it was.
TEST(DataToolFilesTest, AFaultAnywhereChangesNothing) {
  // In the first case the second file cannot even be prepared. In the second, a file cannot take
  // the place of a directory, and that entry comes last, so a writer that replaced files one by
  // one would already have changed the first two.
  const struct {
    std::vector<NamedFile> files;
    std::string fault_part;
  } kCases[] = {
      {{{"dialmap.dat", "A"}, {"no-such-dir/dmcity.dat", "B"}}, "cannot create a temporary file"},
      {{{"dialmap.dat", "A"}, {"dmcity.dat", "B"}, {"a-directory", "C"}}, "a-directory"},
  };
  for (const auto& c : kCases) {
    TestDataDir dir;
    std::filesystem::create_directory(dir.directory() + "a-directory");
    const std::string prefix_before = dir.PrefixBytes();
    const std::string city_before = dir.CityBytes();
    const Status status = WriteFilesTogether(dir.directory(), c.files);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.fault_part), std::string::npos) << status.message();
    EXPECT_EQ(dir.PrefixBytes(), prefix_before);
    EXPECT_EQ(dir.CityBytes(), city_before);
    // The names must match exactly, which also shows that the temporary files of the entries that
    // worked were removed.
    EXPECT_EQ(DirectoryNames(dir.directory()),
              (std::vector<std::string>{"a-directory", "dialmap.dat", "dmcity.dat"}));
  }
}

TEST(DataToolFilesTest, ReadsDataFilesInEitherSpelling) {
  TestDataDir dir;
  // Only one of the two files is renamed, so the spelling has to be found for each file
  // separately.
  std::filesystem::rename(dir.paths().city_file, dir.directory() + "DMCITY.DAT");
  DataImage image;
  ASSERT_TRUE(ReadDataImage(dir.directory(), image).ok());
  EXPECT_EQ(image.prefix_file, dir.PrefixBytes());
  EXPECT_EQ(image.city_file, std::string(3248, ' '));
}

TEST(DataToolFilesTest, AMissingFileIsNamed) {
  TestDataDir dir;
  SourceTexts sources;
  // With cities.csv present, the message must name prefixes.csv, the first file absent, although
  // settings.csv does not exist either.
  TestDataDir::WriteFile(dir.directory() + "cities.csv", "1,A\n");
  const Status status = ReadSourceTexts(dir.directory(), sources);
  EXPECT_EQ(status.message(), dir.directory() + "prefixes.csv: No such file or directory");
  DataImage image;
  // This path has no slash at its end, unlike directory(), and the message shows one added before
  // the file name.
  EXPECT_EQ(ReadDataImage(dir.directory() + "nowhere", image).message(),
            dir.directory() + "nowhere/dialmap.dat: No such file or directory");
}

}  // namespace
}  // namespace dialmap
