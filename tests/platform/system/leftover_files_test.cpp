/*
 * Checks which files RemoveLeftoverFiles deletes: those with a live registration whose name still
 * leads to the file seen when it was made. Register looks the file up with lstat and hands the
 * result to LeftoverFile, which holds the registration until it is forgotten, moved on or
 * destroyed. Registrations take slots, kSlots in number, so an owner that goes must free its own.
 */
#include "platform/system/leftover_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using testing::ScratchDir;

LeftoverFile Register(const std::string& path) {
  struct stat file {};
  EXPECT_EQ(lstat(path.c_str(), &file), 0) << path;
  return LeftoverFile(path, file);
}

TEST(LeftoverFilesTest, OnlyFilesStillRegisteredAndStillUnderTheirNameAreRemoved) {
  ScratchDir dir;
  for (const char* name : {"ours", "replaced", "forgotten", "moved"}) ScratchDir::WriteFile(dir / name, "x");
  LeftoverFile ours = Register(dir / "ours");
  LeftoverFile replaced = Register(dir / "replaced");
  LeftoverFile forgotten = Register(dir / "forgotten");
  LeftoverFile moved = Register(dir / "moved");
  // Another file under the name now, as another copy would put there.
  ScratchDir::WriteFile(dir / "other", "theirs");
  // rename keeps the name but puts another inode under it, so the path no longer matches what
  // lstat saw in Register.
  ASSERT_EQ(std::rename((dir / "other").c_str(), (dir / "replaced").c_str()), 0);
  forgotten.Forget();
  // The registration moves to taken_over, which must live until the removal below.
  LeftoverFile taken_over = std::move(moved);

  RemoveLeftoverFiles();
  EXPECT_FALSE(std::filesystem::exists(dir / "ours"));
  EXPECT_EQ(ScratchDir::ReadFile(dir / "replaced"), "theirs");
  EXPECT_TRUE(std::filesystem::exists(dir / "forgotten"));
  EXPECT_FALSE(std::filesystem::exists(dir / "moved")) << "registered still, by its new owner";
}

TEST(LeftoverFilesTest, AGoneOwnerFreesItsSlotAndLeavesItsFile) {
  ScratchDir dir;
  // Each registration ends with its round; if slots stayed taken, they would run out halfway and
  // last would find no room.
  for (int i = 0; i < 2 * LeftoverFile::kSlots; ++i) {
    const std::string passing = dir / ("passing" + std::to_string(i));
    ScratchDir::WriteFile(passing, "x");
    LeftoverFile registered = Register(passing);
  }
  ScratchDir::WriteFile(dir / "last", "x");
  LeftoverFile last = Register(dir / "last");
  RemoveLeftoverFiles();
  EXPECT_FALSE(std::filesystem::exists(dir / "last"));
  EXPECT_TRUE(std::filesystem::exists(dir / "passing0"));
}

}  // namespace
}  // namespace dialmap
