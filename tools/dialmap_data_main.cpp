// dialmap-data: builds dialmap.dat and dmcity.dat from their text sources,
// dumps a pair of data files back to sources, puts a copy of the installed
// sample data where a user wants to run dialmap, and answers query words as
// records for programs.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_directory.h"
#include "data/data_layout.h"
#include "data/release.h"
#include "platform/system/installed_paths.h"
#include "tools/data_sources.h"
#include "tools/data_tool_files.h"
#include "tools/query_command.h"

namespace dialmap {
namespace {

// Ends without the query line: PrintUsage adds it from kQuerySynopsis, the same text the query
// command prints, so the two cannot drift apart. The seven leading blanks line commands up under
// "Usage: ".
constexpr std::string_view kCommands =
    "Usage: dialmap-data init [<dir> | --user]\n"
    "       dialmap-data build <source-dir> <output-dir>\n"
    "       dialmap-data dump <data-dir> <source-dir>\n";
constexpr std::string_view kDescription =
    "\n"
    "init   copies the installed sample data, dialmap.dat and dmcity.dat, into\n"
    "       <dir> (default: the current directory) as files you can edit; it\n"
    "       refuses to replace data files that are already there. With --user\n"
    "       the directory is $XDG_DATA_HOME/dialmap (~/.local/share/dialmap),\n"
    "       which dialmap uses where the current directory holds no data files.\n"
    "build  reads cities.csv, prefixes.csv and settings.csv from <source-dir> and\n"
    "       writes dialmap.dat and dmcity.dat to <output-dir>; on any fault in the\n"
    "       sources it names the file and line and writes nothing.\n"
    "dump   reads dialmap.dat and dmcity.dat from <data-dir> and writes the three\n"
    "       sources to <source-dir>; building them gives the same bytes again.\n"
    "       Files that are not 6404 and 3248 bytes long are refused.\n"
    "query  answers query words as dialmap does (numbers, prefixes, area codes,\n"
    "       cities) but as records: CSV with a header (the default) or JSON Lines,\n"
    "       fields query, kind, area_code, prefix, city, zone, error. Without\n"
    "       words it answers every line of standard input. The data files of\n"
    "       <data-dir> (default: found as dialmap finds them) are read once, at\n"
    "       the start, and answered from that snapshot: edits made while it runs\n"
    "       are not seen. dialmap-data query --help tells more.\n"
    "Output directories are created when missing.\n";

void PrintUsage(std::ostream& out) {
  out << kCommands << "       " << kQuerySynopsis << "\n" << kDescription;
}

// Enough to see what is wrong with a damaged file without a flood.
constexpr size_t kShownFaults = 20;

// Returns the exit status as well as printing, so a caller can leave with "return Fail(...)".
// Status 1 means a failure while running; wrong arguments give 2 from Run.
int Fail(std::string_view message) {
  std::cerr << "dialmap-data: " << message << "\n";
  return 1;
}

// With 25 faults this prints the first 20 and then "... and 5 more"; with exactly 20 there is no
// closing count. Callers must not have written anything yet, since the last line says so.
int ReportFaults(const std::vector<SourceError>& faults, const std::string& directory) {
  for (size_t i = 0; i < faults.size() && i < kShownFaults; ++i) {
    std::cerr << Describe(faults[i], directory) << "\n";
  }
  if (faults.size() > kShownFaults) std::cerr << "... and " << faults.size() - kShownFaults << " more\n";
  return Fail("nothing written");
}

// Creates `directory` when it is missing, then writes the files together.
int WriteInto(const std::string& directory, const std::vector<NamedFile>& files) {
  Status status = MakeDirectories(directory);
  // Runs only if the directory is there, so the message passed to Fail belongs to the first step
  // that failed.
  if (status.ok()) status = WriteFilesTogether(directory, files);
  return status.ok() ? 0 : Fail(status.message());
}

int Init(const std::string& directory) {
  // Checked before anything is read or made, because WriteInto would replace files of the same
  // name. One data file in either spelling is enough to stop, and only the first found is named.
  const std::vector<std::string> existing = ExistingDataFiles(directory);
  if (!existing.empty()) return Fail(existing.front() + " already exists; nothing written");
  const std::string sample_dir = InstalledSampleDirectory();
  DataImage image;
  if (Status status = ReadDataImage(sample_dir, image); !status.ok()) {
    return Fail("no installed sample data: " + status.message());
  }
  // The copies get the standard names, whichever spelling the sample files were found under.
  return WriteInto(directory, {{kPrefixFileName, image.prefix_file}, {kCityFileName, image.city_file}});
}

// The user's data directory, made when it is missing.
int InitUser() {
  // Two separate absences: no places at all means the current directory could not be read, with
  // the cause in errno; places without a user directory means no home is known.
  const std::optional<DataPlaces> places = ReadDataPlaces();
  if (!places) return Fail(std::string("cannot read the current directory: ") + std::strerror(errno));
  if (!places->user) return Fail("init --user: neither XDG_DATA_HOME nor HOME names a home");
  return Init(*places->user);
}

int Build(const std::string& source_dir, const std::string& output_dir) {
  SourceTexts sources;
  if (Status status = ReadSourceTexts(source_dir, sources); !status.ok()) return Fail(status.message());
  const BuildResult result = BuildImage(sources);
  // Warnings are printed before the result is looked at, so they appear whether or not the build
  // succeeds, and they do not change the exit status.
  for (const SourceError& warning : result.warnings) {
    std::cerr << "warning: " << Describe(warning, source_dir) << "\n";
  }
  // The output directory is touched only past this point, so faulty sources do not even create it.
  if (!result.image) return ReportFaults(result.errors, source_dir);
  return WriteInto(output_dir, {{kPrefixFileName, result.image->prefix_file},
                               {kCityFileName, result.image->city_file}});
}

int Dump(const std::string& data_dir, const std::string& source_dir) {
  DataImage image;
  // Reading accepts files of other sizes; DumpImage is what refuses them, with the sizes in its
  // message.
  if (Status status = ReadDataImage(data_dir, image); !status.ok()) return Fail(status.message());
  const DumpResult result = DumpImage(image);
  // Faults are described against data_dir, not source_dir, because they lie in the data files
  // being read.
  if (!result.sources) return ReportFaults(result.errors, data_dir);
  return WriteInto(source_dir, {{kCitiesSource, result.sources->cities},
                               {kPrefixesSource, result.sources->prefixes},
                               {kSettingsSource, result.sources->settings}});
}

// Picks the command by its name and exact argument count. A command with too few or too many
// arguments matches no line and falls through to the usage text on standard error and status 2.
int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintUsage(std::cout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "dialmap-data " << kReleaseVersion << "\nbuild " DIALMAP_BUILD_VERSION "\n";
    return 0;
  }
  // Must come before the general init line, which would take "--user" as the name of a directory.
  if (args.size() == 2 && args[0] == "init" && args[1] == "--user") return InitUser();
  if (!args.empty() && args.size() <= 2 && args[0] == "init") return Init(args.size() == 2 ? args[1] : ".");
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  if (args.size() == 3 && args[0] == "dump") return Dump(args[1], args[2]);
  // Takes any number of arguments and checks them itself. "query --help" gets here because the
  // help test above wants a single argument.
  if (!args.empty() && args[0] == "query") return RunQueryCommand({args.begin() + 1, args.end()});
  PrintUsage(std::cerr);
  return 2;
}

}  // namespace
}  // namespace dialmap

// The program name is dropped, so args[0] in Run is the command.
int main(int argc, char** argv) { return dialmap::Run(std::vector<std::string>(argv + 1, argv + argc)); }
