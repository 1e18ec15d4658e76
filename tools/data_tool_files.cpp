/*
 * Moves the data files and their source texts between disk and memory, reporting failures as a
 * Status that names the path. Reads go through ReadFile, which either refuses a file longer than
 * its limit, as ReadDataImage asks, or takes only its start, as ReadDataSnapshot asks.
 * WriteFilesTogether works in two stages: every file is first written in full to a temporary in
 * the target directory, and the renames start only once all temporaries are complete. A failure
 * before the first rename leaves the targets as they were.
 */
#include "tools/data_tool_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/data_layout.h"

namespace dialmap {
namespace {

// Far above either data file; anything larger is not one.
constexpr off_t kReadLimit = 1 << 20;
// The most of the city table file a lookup can read: a prefix entry names
// a record up to 255, past the 203 of the layout.
constexpr off_t kCityBytesLookedUp = 255 * kCityRecordSize;

// An empty directory gives the bare name, which is relative to the current directory.
std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Reads errno, so it must be called before anything else can change it.
Status ErrnoStatus(const std::string& path) { return Status::Error(path + ": " + std::strerror(errno)); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // Negative when the open failed or Close has already run.
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close is seen.
  bool Close() {
    const int fd = fd_;
    // Cleared before the close, so the destructor does not close the number again, even when this
    // close fails.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// What becomes of a file longer than the bytes asked for.
enum class Longer { kRefused, kCut };

// At most `limit` bytes from the start of the file at `path`.
Status ReadFile(const std::string& path, off_t limit, Longer longer, std::string& bytes) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // The type and size are taken from the open descriptor, so they belong to the very file that is
  // read.
  if (file.get() < 0 || fstat(file.get(), &info) != 0) return ErrnoStatus(path);
  if (!S_ISREG(info.st_mode)) return Status::Error(path + ": not a regular file");
  if (longer == Longer::kRefused && info.st_size > limit) {
    return Status::Error(path + ": " + std::to_string(info.st_size) + " bytes, far too large");
  }
  // The size seen by fstat bounds the read; bytes added to the file later are not taken. A file
  // shorter than the limit is no error.
  bytes.assign(static_cast<size_t>(std::min(info.st_size, limit)), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrnoStatus(path);
    if (got == 0) break;  // shrank meanwhile
    done += static_cast<size_t>(got);
  }
  // Drops the zero fill that no read reached.
  bytes.resize(done);
  return Status::Ok();
}

Status ReadWhole(const std::string& path, std::string& bytes) {
  return ReadFile(path, kReadLimit, Longer::kRefused, bytes);
}

// `name` in `directory`, or its upper-case spelling when only that exists.
std::string DataFilePath(const std::string& directory, const char* name, const char* upper_name) {
  // The path with `name` wins when both exist, and is also returned when neither does, so the
  // failed open reports that one.
  const std::string path = JoinPath(directory, name);
  const std::string upper_path = JoinPath(directory, upper_name);
  if (access(path.c_str(), F_OK) != 0 && access(upper_path.c_str(), F_OK) == 0) return upper_path;
  return path;
}

// When the second read fails, `image` already holds the prefix file, so it is of use only with an
// ok status.
Status ReadDataFiles(const std::string& directory, off_t prefix_limit, off_t city_limit, Longer longer,
                     DataImage& image) {
  Status status = ReadFile(DataFilePath(directory, kPrefixFileName, kPrefixFileNameUpper), prefix_limit,
                           longer, image.prefix_file);
  if (!status.ok()) return status;
  return ReadFile(DataFilePath(directory, kCityFileName, kCityFileNameUpper), city_limit, longer,
                  image.city_file);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

mode_t CreationMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `file` to a new temporary in `directory`; its path goes to
// `temporaries` as soon as it exists, so that it can be removed.
Status WriteTemporary(const std::string& directory, const NamedFile& file,
                      std::vector<std::string>& temporaries) {
  const std::string target = JoinPath(directory, file.name);
  // mkostemp writes the chosen name over the X's in place, so `path` then names the real file.
  // Being in the target's directory keeps the later rename within one file system.
  std::string path = JoinPath(directory, "." + file.name + ".XXXXXX");
  FileDescriptor out(mkostemp(path.data(), O_CLOEXEC));
  if (out.get() < 0) return Status::Error(target + ": cannot create a temporary file: " + std::strerror(errno));
  temporaries.push_back(path);
  // mkostemp creates the file for its owner alone, hence the mode change. The sync comes before
  // the rename, so the target's name is not moved to bytes still waiting to be written.
  const bool written = WriteAll(out.get(), file.bytes) && fchmod(out.get(), CreationMode()) == 0 &&
                       fsync(out.get()) == 0;
  if (!written || !out.Close()) return ErrnoStatus(target);
  return Status::Ok();
}

// rename() cannot put a file over a directory; found before any rename,
// that is the one way left for the renames to fail midway.
Status CheckTargets(const std::string& directory, const std::vector<NamedFile>& files) {
  for (const NamedFile& file : files) {
    const std::string target = JoinPath(directory, file.name);
    struct stat info {};
    // lstat does not follow links: a link to a directory passes, since rename replaces the link
    // itself.
    if (lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return Status::Error(target + ": is a directory");
    }
  }
  return Status::Ok();
}

void RemoveFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) unlink(path.c_str());
}

}  // namespace

Status MakeDirectories(const std::string& directory) {
  std::error_code error;
  // A directory that already exists sets no error, so it counts as success.
  std::filesystem::create_directories(directory, error);
  if (error) return Status::Error(directory + ": " + error.message());
  return Status::Ok();
}

std::vector<std::string> ExistingDataFiles(const std::string& directory) {
  std::vector<std::string> found;
  for (const char* name : kDataFileNames) {
    const std::string path = JoinPath(directory, name);
    struct stat info {};
    // With lstat a dangling link counts as existing too.
    if (lstat(path.c_str(), &info) == 0) found.push_back(path);
  }
  return found;
}

Status ReadSourceTexts(const std::string& directory, SourceTexts& sources) {
  for (auto [name, text] : {std::pair{kCitiesSource, &sources.cities},
                            std::pair{kPrefixesSource, &sources.prefixes},
                            std::pair{kSettingsSource, &sources.settings}}) {
    Status status = ReadWhole(JoinPath(directory, name), *text);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status ReadDataImage(const std::string& directory, DataImage& image) {
  return ReadDataFiles(directory, kReadLimit, kReadLimit, Longer::kRefused, image);
}

Status ReadDataSnapshot(const std::string& directory, DataImage& image) {
  // Limits each file to what lookups can use: for the city file that is 255 records of 16 bytes,
  // 4080 in all.
  return ReadDataFiles(directory, kPrefixFileSize, kCityBytesLookedUp, Longer::kCut, image);
}

Status WriteFilesTogether(const std::string& directory, const std::vector<NamedFile>& files) {
  if (Status status = CheckTargets(directory, files); !status.ok()) return status;
  std::vector<std::string> temporaries;
  for (const NamedFile& file : files) {
    Status status = WriteTemporary(directory, file, temporaries);
    if (!status.ok()) {
      RemoveFiles(temporaries);
      return status;
    }
  }
  // WriteTemporary added one path per file in order, so temporaries[i] belongs to files[i].
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = JoinPath(directory, files[i].name);
    if (rename(temporaries[i].c_str(), target.c_str()) != 0) {
      Status status = ErrnoStatus(target);
      // Temporaries before `i` have already become their targets, and those targets stay replaced;
      // only the rest are left to remove.
      RemoveFiles({temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()});
      return status;
    }
  }
  return Status::Ok();
}

}  // namespace dialmap
