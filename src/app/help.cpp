/*
 * Builds the help and version texts as whole strings and decides whether a command line asks for
 * one of them. Nothing here prints: main writes the returned string and ends before it looks for
 * the data directory, so both answers work where no data files are. The help is two fixed pieces
 * with the installed sample directory set between them at run time.
 */
#include "app/help.h"

#include <string_view>

#include "data/release.h"
#include "platform/system/installed_paths.h"

namespace dialmap {
namespace {

// Ends with two blanks and no newline: HelpText puts the directory right after them, and they are
// its indent.
constexpr std::string_view kHelpBeforeSample = R"(Usage: dialmap [WORD...]
       dialmap /R
       dialmap --help | --version

DIALMAP tells where a telephone number of the Los Angeles calling area
rings, and what kind of call it is from VAN NUYS.

  dialmap             the main menu: searches, city list, prefix editor,
                      colours and screen rows (needs a terminal that can
                      place its cursor)
  dialmap WORD...     answers each query word in turn, then ends
  dialmap /R          resident mode: the menu pops up over other programs

Query words (an underscore stands for a blank inside a word):
  818-555-1234        a full number: its city, area code and call zone
  555-1234, 555       a local number or a prefix, in each of the area codes
  818-555             an area code and a prefix
  818                 an area code: the city of each of its prefixes
  VAN_NUYS            a city: its area code, call zone and prefixes

Data: dialmap.dat (prefixes and settings) and dmcity.dat (cities) are read
from the data directory: DIALMAP_DATA when it is set, else the current
directory. The installed sample data is in
  )";

// Starts in mid-sentence, on the line after the directory, and ends with its own newline.
constexpr std::string_view kHelpAfterSample = R"(and "dialmap-data init [DIR]" copies it into DIR (default: here) as files
you can edit; "dialmap-data init --user" puts them in $XDG_DATA_HOME/dialmap
(by default ~/.local/share/dialmap), for DIALMAP_DATA to name.

When the output is not a terminal, each page is written out as text and no
key is waited for:
  dialmap 818-555-1234 | cat     keeps the answer on the screen
  dialmap 818 > 818.txt          saves the listing

Printing: P at the end of a page, then 1 (LPT1: the spooler, lp) or 2
(LPT2: the file lpt2.prn in the data directory). DIALMAP_LPT1 and
DIALMAP_LPT2 set another destination: "|command args" or a path.

See dialmap(1) and dialmap-data(1).
)";

}  // namespace

std::optional<std::string> InformationRequested(int argc, const char* const* argv) {
  // Exactly one word may follow the program name, so "dialmap --help 818" goes on as query words,
  // and argv[1] is read only when it exists.
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help") return HelpText(InstalledSampleDirectory());
  if (word == "--version") return VersionText();
  return std::nullopt;
}

std::string HelpText(const std::string& sample_directory) {
  return std::string(kHelpBeforeSample) + sample_directory + "\n" + std::string(kHelpAfterSample);
}

std::string VersionText() {
  // DIALMAP_BUILD_VERSION has to be a string literal, since it is joined to its neighbours at
  // compile time.
  return std::string("dialmap ") + kReleaseVersion + "\nbuild " DIALMAP_BUILD_VERSION "\n";
}

}  // namespace dialmap
