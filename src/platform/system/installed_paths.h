// Where an installed dialmap keeps its read-only files. The sample data
// lies in share/dialmap/sample beside the bin directory of the program:
// it is looked for from the running program's own path, so that an
// installation under another prefix (or unpacked anywhere) finds its own;
// failing that, it is the directory the build was configured to install to.
#pragma once

#include <string>

namespace dialmap {

// An absolute path without a trailing "/"; it may not exist (a program
// run from its build tree, before installing).
std::string InstalledSampleDirectory();

}  // namespace dialmap
