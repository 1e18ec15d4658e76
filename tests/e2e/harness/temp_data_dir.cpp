/*
 * Fills a test's scratch directory with copies of the sample files or with content of the test's
 * own, turning plain names into paths inside that directory.
 */
#include "e2e/harness/temp_data_dir.h"

#include <filesystem>

namespace dialmap::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleDir = DIALMAP_SAMPLE_DIR;

}  // namespace

TempDataDir::TempDataDir() : dir_((fs::temp_directory_path() / "dialmap-e2e-XXXXXX").string()) {}

void TempDataDir::CopySampleData() {
  CopySample("dialmap.dat");
  CopySample("dmcity.dat");
}

void TempDataDir::CopySample(std::string_view name, std::string_view as_name) {
  // CopySample("dialmap.dat", "other.dat") writes other.dat; an earlier file of that name is
  // replaced.
  const std::string to = PathOf(as_name.empty() ? name : as_name);
  fs::copy_file(fs::path(kSampleDir) / name, to, fs::copy_options::overwrite_existing);
  // The sample may be read-only in the source tree; the copy is the test's.
  fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
}

void TempDataDir::WriteFile(std::string_view name, std::string_view bytes) {
  testing::ScratchDir::WriteFile(PathOf(name), bytes);
}

std::string TempDataDir::ReadFile(std::string_view name) const {
  return testing::ScratchDir::ReadFile(PathOf(name));
}

// Parent directories are not created, so a nested name needs its parent made first; a directory
// that already exists is no error.
void TempDataDir::MakeDirectory(std::string_view name) { fs::create_directory(PathOf(name)); }

}  // namespace dialmap::e2e
