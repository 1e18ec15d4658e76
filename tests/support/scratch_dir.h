// A fresh directory for one test, removed with all it holds when the test
// ends (links are removed, never followed), even one whose permissions the
// test took away.
#pragma once

#include <string>
#include <string_view>

namespace dialmap::testing {

class ScratchDir {
 public:
  // `pattern` is mkdtemp's, ending in XXXXXX. Under /tmp by default, where
  // a socket's path stays short and any user may reach the directory.
  explicit ScratchDir(std::string pattern = "/tmp/dialmap-test-XXXXXX");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  // The whole file, or nothing when there is none.
  static std::string ReadFile(const std::string& path);
  // Created or emptied first.
  static void WriteFile(const std::string& path, std::string_view bytes);

 private:
  std::string path_;
};

}  // namespace dialmap::testing
