// The program's name line, shown by the batch run, the main menu and the
// resident banner alike.
#pragma once

namespace dialmap {

constexpr const char* kTitle = "DIALMAP v4.0";
constexpr const char* kSubtitle = "Los Angeles Prefix Lookup";  // at most 27 characters

}  // namespace dialmap
