/*
 * Joins a fault's place and message into one text.
 */
#include "tools/source_error.h"

namespace dialmap {

std::string Describe(const SourceError& error, std::string_view directory) {
  std::string text(directory);
  // An empty directory gets no slash, which would make the path absolute.
  if (!text.empty() && text.back() != '/') text += '/';
  text += error.file;
  if (error.line > 0) {
    text += ':';
    text += std::to_string(error.line);
  }
  return text + ": " + error.message;
}

}  // namespace dialmap
