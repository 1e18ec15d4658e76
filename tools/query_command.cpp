/*
 * Turns the arguments after "query" into a run over one snapshot of the data files. Options are
 * parsed first, then standard output is checked, then the data is loaded; only after that are
 * records written. Each input line, or the joined command words, goes through a LineAnswerer,
 * which splits it and has a QueryAnswerer look the words up, and the resulting records go to one
 * RecordWriter on standard output. Messages go to standard error, so they do not mix with the
 * records.
 */
#include "tools/query_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "data/data_directory.h"
#include "data/data_tables.h"
#include "text/cp437.h"
#include "text/text_rules.h"
#include "tools/data_sources.h"
#include "tools/data_tool_files.h"
#include "tools/query_lines.h"
#include "tools/query_records.h"
#include "tools/record_writer.h"

namespace dialmap {
namespace {

constexpr std::string_view kHelp =
    "\n"
    "Answers query words as dialmap does (numbers, prefixes, area codes, cities),\n"
    "as records: one for each line dialmap would print, with the fields query,\n"
    "kind, area_code, prefix, city, zone and error. Without words it answers\n"
    "every line of standard input, and writes out what it has answered whenever\n"
    "it waits for more input: a filter for files of any size, and a co-process\n"
    "that answers a line as soon as it is given.\n"
    "\n"
    "  --format csv|jsonl  CSV with a header line (the default), or JSON Lines\n"
    "  --no-header         CSV without its header line (for input cut into chunks)\n"
    "  --data <data-dir>   the directory of dialmap.dat and dmcity.dat (default:\n"
    "                      where dialmap finds them), read once, at the start\n"
    "  --                  every argument after it is a word\n"
    "  -h, --help          this help\n";

// The defaults are what a bare "query" means. An empty word list makes RunQueryCommand read
// standard input.
struct QueryOptions {
  RecordFormat format = RecordFormat::kCsv;
  bool header = true;
  bool help = false;
  std::optional<std::string> data_dir;  // none: as dialmap finds it
  std::vector<std::string> words;
};

int Fail(std::string_view message) {
  std::cerr << "dialmap-data: " << message << "\n";
  return 1;
}

int Usage(std::string_view message) {
  std::cerr << "dialmap-data query: " << message << "\n"
            << "Usage: " << kQuerySynopsis << "\n";
  return 2;
}

// The match is exact, so "CSV" is not a format; the caller turns the empty result into a usage
// message.
std::optional<RecordFormat> FormatNamed(std::string_view name) {
  if (name == "csv") return RecordFormat::kCsv;
  if (name == "jsonl") return RecordFormat::kJsonLines;
  return std::nullopt;
}

// "--name value" or "--name=value"; advances `i` past what it used.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i,
                                       std::string_view name) {
  const std::string& arg = args[i];
  // The next argument is taken whatever it looks like, so "--data -x" names a directory "-x".
  // Moving `i` here keeps the value from being parsed as an option.
  if (arg == name && i + 1 < args.size()) return args[++i];
  // The length test comes first so that the index is in range. The "=" must follow the name
  // directly: "--formats=csv" does not match "--format".
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

// Returns a usage message, or the empty text when the arguments are good.
std::string ParseOptions(const std::vector<std::string>& args, QueryOptions& options) {
  size_t i = 0;
  // Options end at the first argument that is empty, a lone "-" or does not start with "-". In
  // "--format jsonl 212 --no-header", `i` stops at 2, and both "212" and "--no-header" are words.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    if (args[i] == "--") {
      // The break skips the loop's own step, so "--" is passed here and does not become a word.
      ++i;
      break;
    }
    // Ends parsing at once: mistakes after the help option go unreported, while those before it
    // have already been returned.
    if (args[i] == "--help" || args[i] == "-h") {
      options.help = true;
      return {};
    }
    if (args[i] == "--no-header") {
      options.header = false;
    } else if (auto value = OptionValue(args, i, "--format")) {
      const auto format = FormatNamed(*value);
      if (!format) return "unknown format \"" + *value + "\" (csv or jsonl)";
      options.format = *format;
    } else if (auto dir = OptionValue(args, i, "--data")) {
      options.data_dir = *dir;
    } else {
      return "unknown option \"" + args[i] + "\"";
    }
  }
  options.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return {};
}

// The command line's words: each in code page 437, joined, left-trimmed
// and split as the batch run takes its own (not upper-cased: the records
// give the words back as they came).
void AnswerWords(const std::vector<std::string>& words, LineAnswerer& answerer) {
  std::string tail;
  for (const std::string& word : words) {
    // The words are joined before they are split, so one quoted argument "new york" reads the same
    // as the two words new and york.
    if (!tail.empty()) tail += ' ';
    tail += Utf8ToCp437(word);
  }
  answerer.Answer(TrimLeft(tail), 1);
}

// Only EBADF says the descriptor is closed; a failure for another reason counts as open and is
// left for the writes to find.
bool StandardOutputIsOpen() { return fcntl(STDOUT_FILENO, F_GETFL) != -1 || errno != EBADF; }

}  // namespace

int RunQueryCommand(const std::vector<std::string>& args) {
  QueryOptions options;
  if (const std::string problem = ParseOptions(args, options); !problem.empty()) return Usage(problem);
  if (options.help) {
    std::cout << "Usage: " << kQuerySynopsis << "\n" << kHelp;
    return 0;
  }
  // Done before any data file is opened: a new descriptor takes the lowest free number, so a file
  // could otherwise become descriptor 1 and stand where the records go.
  if (!StandardOutputIsOpen()) return Fail("cannot write the answers: standard output is closed");
  if (!options.data_dir) {
    const std::optional<DataPlaces> places = ReadDataPlaces();
    if (!places) return Fail(std::string("cannot read the current directory: ") + std::strerror(errno));
    options.data_dir = ChooseDataDirectory(*places).path;
  }
  DataImage image;
  if (Status status = ReadDataSnapshot(*options.data_dir, image); !status.ok()) return Fail(status.message());
  // The image's strings are moved out here, so later code must use `tables` and not `image`.
  const ImageTables tables(std::move(image.prefix_file), std::move(image.city_file));
  QueryAnswerer answerer(tables);
  RecordWriter writer(options.format, STDOUT_FILENO);
  // The sink holds a reference to `writer`, which must therefore be declared before `lines` and
  // outlive it.
  LineAnswerer lines(answerer, [&writer](const QueryRecord& r) { writer.Write(r); });
  if (options.header) writer.Header();
  int read_error = 0;
  if (options.words.empty()) {
    // The first callback ends the reading once output has failed, as when the program at the other
    // end of a pipe has gone. The second writes out finished answers before a wait.
    read_error = AnswerLines(
        STDIN_FILENO, lines, [&writer] { return writer.failed(); }, [&writer] { writer.Flush(); });
  } else {
    AnswerWords(options.words, lines);
  }
  // Flushed before the read error is looked at, so lines answered ahead of a failed read still
  // come out. If both failed, the write error is the one reported.
  if (!writer.Flush()) return Fail(std::string("cannot write the answers: ") + std::strerror(writer.error()));
  if (read_error != 0) return Fail(std::string("cannot read standard input: ") + std::strerror(read_error));
  return 0;
}

}  // namespace dialmap
