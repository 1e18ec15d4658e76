#include "e2e/harness/temp_data_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dialmap::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleDir = DIALMAP_SAMPLE_DIR;

}  // namespace

TempDataDir::TempDataDir() {
  std::string pattern = (fs::temp_directory_path() / "dialmap-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDataDir::~TempDataDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDataDir::CopySampleData() {
  CopySample("dialmap.dat");
  CopySample("dmcity.dat");
}

void TempDataDir::CopySample(std::string_view name, std::string_view as_name) {
  const std::string to = PathOf(as_name.empty() ? name : as_name);
  fs::copy_file(fs::path(kSampleDir) / name, to, fs::copy_options::overwrite_existing);
  // The sample may be read-only in the source tree; the copy is the test's.
  fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
}

void TempDataDir::WriteFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDataDir::ReadFile(std::string_view name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDataDir::MakeDirectory(std::string_view name) { fs::create_directory(PathOf(name)); }

}  // namespace dialmap::e2e
