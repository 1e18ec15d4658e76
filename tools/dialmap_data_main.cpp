// dialmap-data: builds dialmap.dat and dmcity.dat from their text sources,
// and dumps a pair of data files back to sources.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_layout.h"
#include "tools/data_sources.h"
#include "tools/data_tool_files.h"

namespace dialmap {
namespace {

constexpr std::string_view kUsage =
    "Usage: dialmap-data build <source-dir> <output-dir>\n"
    "       dialmap-data dump <data-dir> <source-dir>\n"
    "\n"
    "build  reads cities.csv, prefixes.csv and settings.csv from <source-dir> and\n"
    "       writes dialmap.dat and dmcity.dat to <output-dir>; on any fault in the\n"
    "       sources it names the file and line and writes nothing.\n"
    "dump   reads dialmap.dat and dmcity.dat from <data-dir> and writes the three\n"
    "       sources to <source-dir>; building them gives the same bytes again.\n"
    "       Files that sources cannot express are refused with the reason.\n";

// Enough to see what is wrong with a damaged file without a flood.
constexpr size_t kShownFaults = 20;

int Fail(std::string_view message) {
  std::cerr << "dialmap-data: " << message << "\n";
  return 1;
}

int ReportFaults(const std::vector<SourceError>& faults, const std::string& directory) {
  for (size_t i = 0; i < faults.size() && i < kShownFaults; ++i) {
    std::cerr << Describe(faults[i], directory) << "\n";
  }
  if (faults.size() > kShownFaults) std::cerr << "... and " << faults.size() - kShownFaults << " more\n";
  return Fail("nothing written");
}

int Build(const std::string& source_dir, const std::string& output_dir) {
  SourceTexts sources;
  if (Status status = ReadSourceTexts(source_dir, sources); !status.ok()) return Fail(status.message());
  const BuildResult result = BuildImage(sources);
  for (const SourceError& warning : result.warnings) {
    std::cerr << "warning: " << Describe(warning, source_dir) << "\n";
  }
  if (!result.image) return ReportFaults(result.errors, source_dir);
  const Status status = WriteFilesTogether(output_dir, {{kPrefixFileName, result.image->prefix_file},
                                                        {kCityFileName, result.image->city_file}});
  return status.ok() ? 0 : Fail(status.message());
}

int Dump(const std::string& data_dir, const std::string& source_dir) {
  DataImage image;
  if (Status status = ReadDataImage(data_dir, image); !status.ok()) return Fail(status.message());
  const DumpResult result = DumpImage(image);
  if (!result.sources) return ReportFaults(result.errors, data_dir);
  const Status status = WriteFilesTogether(source_dir, {{kCitiesSource, result.sources->cities},
                                                        {kPrefixesSource, result.sources->prefixes},
                                                        {kSettingsSource, result.sources->settings}});
  return status.ok() ? 0 : Fail(status.message());
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  if (args.size() == 3 && args[0] == "dump") return Dump(args[1], args[2]);
  std::cerr << kUsage;
  return 2;
}

}  // namespace
}  // namespace dialmap

int main(int argc, char** argv) { return dialmap::Run(std::vector<std::string>(argv + 1, argv + argc)); }
