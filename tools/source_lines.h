// The lines of a text source: comma-separated fields, one record a line.
// Lines that are empty, all blank or start with "#" (after blanks) carry no
// record; a UTF-8 byte order mark and CR line ends are tolerated. A field
// may be quoted ("a ""b"""), which keeps its blanks and commas; an unquoted
// field loses the blanks and tabs around it. Field text stays UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/source_error.h"

namespace dialmap {

struct SourceLine {
  int number = 0;  // 1-based line number in the file
  std::vector<std::string> fields;
};

// The record lines of `text`; a line with a broken quote is reported in
// `errors` and left out.
std::vector<SourceLine> SplitSourceLines(std::string_view text, std::string_view file,
                                         std::vector<SourceError>& errors);

// `field` as it must be written so that SplitSourceLines gives it back.
std::string QuoteField(std::string_view field);

}  // namespace dialmap
