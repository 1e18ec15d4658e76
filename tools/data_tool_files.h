// The files of the data tool: reading a source or data directory whole,
// and writing a set of files into a directory all together or not at all
// (each goes to a temporary file beside its target, and the temporaries
// are renamed over the targets only once every one is written).
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"
#include "tools/data_sources.h"

namespace dialmap {

struct NamedFile {
  std::string name;  // inside the directory
  std::string bytes;
};

// The three sources of `directory`; a missing or unreadable one is an
// error naming it.
Status ReadSourceTexts(const std::string& directory, SourceTexts& sources);

// dialmap.dat and dmcity.dat of `directory` (or their upper-case
// spellings, as copied from old disks), whatever their size up to a limit
// far above the real one.
Status ReadDataImage(const std::string& directory, DataImage& image);
// The same, but only the bytes a lookup can read: the first 6404 of the
// prefix table file and the first 255 records of the city table file (a
// prefix entry names one up to 255), fewer of a short file.
Status ReadDataSnapshot(const std::string& directory, DataImage& image);

// `directory` and any of its parents that are missing, like mkdir -p.
Status MakeDirectories(const std::string& directory);

// The paths of the data files, in either spelling, that `directory` holds.
std::vector<std::string> ExistingDataFiles(const std::string& directory);

// Every file is written (replacing any file of its name), or none is
// changed and no temporary is left behind. Only a rename failing midway,
// which takes the directory changing under us, could leave some files
// replaced and not others. Files get mode 0666 less
// the umask, as a plain create would.
Status WriteFilesTogether(const std::string& directory, const std::vector<NamedFile>& files);

}  // namespace dialmap
