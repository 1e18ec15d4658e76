// The release both programs report: dialmap and dialmap-data --version,
// and the resident copy in its state file. A build adds its own version.
#pragma once

namespace dialmap {

constexpr const char* kReleaseVersion = "4.0";

}  // namespace dialmap
