// A fresh directory for one test to run the program in, removed with all it
// holds when the test ends, so that no test writes into the source tree.
// The sample data files are copied in on request; a test can also leave
// one out, rename it or put something else in its place.
#pragma once

#include <string>
#include <string_view>

#include "support/scratch_dir.h"

namespace dialmap::e2e {

class TempDataDir {
 public:
  TempDataDir();  // empty

  const std::string& path() const { return dir_.path(); }
  std::string PathOf(std::string_view name) const { return dir_ / name; }

  // sample/dialmap.dat and sample/dmcity.dat under their own names.
  void CopySampleData();
  // sample/<name> as <as_name> (its own name when empty).
  void CopySample(std::string_view name, std::string_view as_name = {});
  void WriteFile(std::string_view name, std::string_view bytes);
  std::string ReadFile(std::string_view name) const;
  void MakeDirectory(std::string_view name);

 private:
  testing::ScratchDir dir_;
};

}  // namespace dialmap::e2e
