/*
 * Builds a fresh directory under /tmp on the first call of Work and fills it as the benchmarks ask
 * for files. The paths it hands out hold until the program ends normally, when the static object's
 * destructor removes the whole tree.
 */
#include "relay/workspace.h"

#include <stdlib.h>

#include <fstream>

#include "relay/relay_line.h"

namespace dialmap::bench {

namespace fs = std::filesystem;

Workspace::Workspace() {
  char pattern[] = "/tmp/dialmap-relay-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
  dir = mkdtemp(pattern);
  for (const char* name : {"dialmap.dat", "dmcity.dat"}) {
    fs::copy_file(fs::path(DIALMAP_SAMPLE_DIR) / name, dir / name);
  }
  fs::create_directory(run());
  fs::permissions(run(), fs::perms::owner_all, fs::perm_options::replace);
}

Workspace::~Workspace() { fs::remove_all(dir); }

std::string Workspace::Lines(int megabytes) {
  const fs::path path = dir / ("lines-" + std::to_string(megabytes));
  // The size is part of the name, so a later call with the same `megabytes` reuses the file.
  if (fs::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  const long long total = megabytes * 1000000LL;
  long long written = 0;
  // Stops at the first whole line that reaches the total, so the file may run over by less than
  // one line.
  for (int n = 0; written < total; ++n) {
    const std::string line = RelayLine(n);
    out << line;
    written += static_cast<long long>(line.size());
  }
  return path;
}

std::string Workspace::Script(const std::string& name, const std::string& body) {
  const fs::path path = dir / name;
  // The temporary stream closes at the end of this statement; Linux refuses to execute a file
  // still open for writing.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

Workspace& Work() {
  static Workspace work;
  return work;
}

}  // namespace dialmap::bench
