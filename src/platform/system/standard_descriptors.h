// Standard input, output and error that a program starts with closed
// ("dialmap <&-") are opened on /dev/null before anything else, so that
// nothing the program opens later (the signal self-pipe, a data file)
// gets descriptor 0, 1 or 2 and is read as keys or written over as pages.
// A closed input then counts as one at its end; a closed output stays one
// that cannot be written (/dev/null is opened for reading only).
#pragma once

namespace dialmap {

// Call first thing in main, before any other descriptor is opened.
void OpenClosedStandardDescriptors();

}  // namespace dialmap
