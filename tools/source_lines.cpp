#include "tools/source_lines.h"

#include <algorithm>
#include <optional>

namespace dialmap {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A quoted field starting at `line[pos]` (the opening quote); moves `pos`
// past the closing quote. nullopt when the quote is never closed.
std::optional<std::string> ReadQuoted(std::string_view line, size_t& pos) {
  std::string field;
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] != '"') {
      field += line[pos];
    } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
      field += '"';
      ++pos;
    } else {
      ++pos;
      return field;
    }
  }
  return std::nullopt;
}

// The field starting at `pos`, which is moved to the comma that ends it
// (or the end of the line). nullopt for a broken quote or for text after a
// closing quote.
std::optional<std::string> ReadField(std::string_view line, size_t& pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '"') {
    const size_t start = pos;
    pos = std::min(line.find(',', pos), line.size());
    return std::string(TrimSpaces(line.substr(start, pos - start)));
  }
  std::optional<std::string> field = ReadQuoted(line, pos);
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  if (pos < line.size() && line[pos] != ',') return std::nullopt;
  return field;
}

std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  for (size_t pos = 0;; ++pos) {  // ++pos steps over the comma
    std::optional<std::string> field = ReadField(line, pos);
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    if (pos >= line.size()) return fields;
  }
}

bool CarriesNoRecord(std::string_view line) {
  const std::string_view text = TrimSpaces(line);
  return text.empty() || text.front() == '#';
}

}  // namespace

std::vector<SourceLine> SplitSourceLines(std::string_view text, std::string_view file,
                                         std::vector<SourceError>& errors) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<SourceLine> lines;
  for (int number = 1; !text.empty(); ++number) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (CarriesNoRecord(line)) continue;
    std::optional<std::vector<std::string>> fields = SplitFields(line);
    if (!fields) {
      errors.push_back({std::string(file), number, "unbalanced quotes"});
      continue;
    }
    lines.push_back({number, std::move(*fields)});
  }
  return lines;
}

std::string QuoteField(std::string_view field) {
  const bool plain = field.find_first_of(",\"") == std::string_view::npos &&
                     TrimSpaces(field) == field && (field.empty() || field.front() != '#');
  if (plain) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace dialmap
