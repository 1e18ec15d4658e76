#include "platform/host/keys/process_ancestry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

namespace dialmap {
namespace {

TEST(ProcessAncestryTest, TheWalkGoesUpTheParentsToTheFirstProcess) {
  // 1 <- 10 <- 20 <- 30; 40 has no known parent; 50 and 60 are each
  // other's parent (pids reused while walking).
  const std::map<pid_t, pid_t> parents = {{10, 1}, {20, 10}, {30, 20}, {1, 0}, {50, 60}, {60, 50}};
  const ParentLookup parent_of = [&](pid_t pid) -> std::optional<pid_t> {
    const auto found = parents.find(pid);
    if (found == parents.end()) return std::nullopt;
    return found->second;
  };
  const struct {
    pid_t ancestor;
    pid_t pid;
    bool is;
  } kCases[] = {
      {20, 30, true},   {10, 30, true},  {1, 30, true},   {30, 30, false}, {30, 20, false},
      {99, 30, false},  {10, 40, false}, {0, 30, false},  {-1, 30, false}, {70, 50, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsAncestor(c.ancestor, c.pid, parent_of), c.is) << c.ancestor << " of " << c.pid;
  }
}

TEST(ProcessAncestryTest, TheParentIsReadAfterTheNameWhateverTheNameHolds) {
  const struct {
    const char* stat;
    std::optional<pid_t> parent;
  } kCases[] = {
      {"1234 (bash) S 1200 1234 1234 34816 ...", 1200},
      {"77 (a (b) c) R 76 77 0", 76},
      {"5 (x) S 9 9", 9},
      {"5 (x) S 9", 9},
      {"5 ((x)) Z 0 0", 0},
      {"5 (x) S", std::nullopt},
      {"5 (x) S -3 0", std::nullopt},
      {"5 (x) S 1a 0", std::nullopt},
      {"5 x S 9 9", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParentFromStat(c.stat), c.parent) << c.stat;
}

TEST(ProcessAncestryTest, TheRunningSystemKnowsOurParent) {
  EXPECT_EQ(ReadParent(getpid()), getppid());
  EXPECT_TRUE(IsAncestor(getppid(), getpid(), ReadParent));
  EXPECT_EQ(ReadParent(-1), std::nullopt);
}

}  // namespace
}  // namespace dialmap
