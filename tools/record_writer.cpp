#include "tools/record_writer.h"

#include <array>
#include <cstdint>

#include "platform/system/write_all.h"

namespace dialmap {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

constexpr std::array<bool, 256> kQuoted = [] {
  std::array<bool, 256> quoted{};
  for (char c : {',', '"', '\r', '\n'}) quoted[static_cast<uint8_t>(c)] = true;
  return quoted;
}();

bool NeedsQuotes(std::string_view field) {
  for (char c : field) {
    if (kQuoted[static_cast<uint8_t>(c)]) return true;
  }
  return false;
}

constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[static_cast<size_t>(c)] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

// Each field's key and the quotes around it, in field order; the last
// closes the record.
constexpr std::array<std::string_view, 8> kJsonGlue = {
    "{\"query\":\"", "\",\"kind\":\"", "\",\"area_code\":\"", "\",\"prefix\":\"",
    "\",\"city\":\"", "\",\"zone\":\"", "\",\"error\":\"", "\"}\n"};

// JSON's two-character escapes; other control characters get \u00XX.
char ShortEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

// The fields of a record and its line end, each field copied as it is
// scanned; only one that needs quotes is written again, quoted.
void AppendCsvRecord(const std::string_view (&fields)[7], std::string& out) {
  size_t bound = 2 + std::size(fields);
  for (std::string_view field : fields) bound += field.size();
  size_t at = out.size();
  out.resize(at + bound);
  char* const base = out.data();
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) base[at++] = ',';
    bool quoted = false;
    for (char c : fields[i]) {
      quoted = quoted || kQuoted[static_cast<uint8_t>(c)];
      base[at++] = c;
    }
    if (quoted) {  // rare: out of the fast path
      out.resize(at - fields[i].size());
      AppendCsvField(fields[i], out);
      for (size_t j = i + 1; j < std::size(fields); ++j) {
        out += ',';
        AppendCsvField(fields[j], out);
      }
      out += "\r\n";
      return;
    }
  }
  base[at++] = '\r';
  base[at++] = '\n';
  out.resize(at);
}

void AppendJsonText(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    if (const char escape = ShortEscape(c)) {
      out += '\\';
      out += escape;
    } else if (static_cast<uint8_t>(c) < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
}

// As AppendCsvRecord: copied as scanned, a field that needs escapes
// written again.
void AppendJsonRecord(const std::string_view (&fields)[7], std::string& out) {
  size_t bound = 0;
  for (std::string_view glue : kJsonGlue) bound += glue.size();
  for (std::string_view field : fields) bound += field.size();
  size_t at = out.size();
  out.resize(at + bound);
  char* const base = out.data();
  for (size_t i = 0; i < std::size(fields); ++i) {
    for (char c : kJsonGlue[i]) base[at++] = c;
    bool escaped = false;
    for (char c : fields[i]) {
      escaped = escaped || kEscaped[static_cast<uint8_t>(c)];
      base[at++] = c;
    }
    if (escaped) {  // rare: out of the fast path
      out.resize(at - fields[i].size());
      for (size_t j = i; j < std::size(fields); ++j) {
        if (j > i) out += kJsonGlue[j];
        AppendJsonText(fields[j], out);
      }
      out += kJsonGlue.back();
      return;
    }
  }
  for (char c : kJsonGlue.back()) base[at++] = c;
  out.resize(at);
}

}  // namespace

void AppendCsvField(std::string_view field, std::string& out) {
  if (!NeedsQuotes(field)) {
    out.append(field.data(), field.size());
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonString(std::string_view text, std::string& out) {
  out += '"';
  AppendJsonText(text, out);
  out += '"';
}

RecordWriter::RecordWriter(RecordFormat format, int fd) : format_(format), fd_(fd) {
  buffer_.reserve(kBufferSize + 4096);
}

void RecordWriter::Header() {
  if (format_ != RecordFormat::kCsv) return;
  for (size_t i = 0; i < kQueryFields.size(); ++i) {
    if (i > 0) buffer_ += ',';
    buffer_ += kQueryFields[i];
  }
  buffer_ += "\r\n";
}

void RecordWriter::Write(const QueryRecord& record) {
  const std::string_view fields[] = {record.query, record.kind, record.area_code, record.prefix,
                                     record.city,  record.zone, record.error};
  if (format_ == RecordFormat::kCsv) {
    AppendCsvRecord(fields, buffer_);
  } else {
    AppendJsonRecord(fields, buffer_);
  }
  FlushIfFull();
}

// A record larger than the buffer (a very long word) goes out on its own,
// and the buffer gives its memory back afterwards.
void RecordWriter::FlushIfFull() {
  if (buffer_.size() < kBufferSize) return;
  Flush();
  if (buffer_.capacity() > 2 * kBufferSize) {
    buffer_.shrink_to_fit();
    buffer_.reserve(kBufferSize + 4096);
  }
}

bool RecordWriter::Flush() {
  if (error_ == 0) error_ = WriteAll(fd_, buffer_);
  buffer_.clear();
  return error_ == 0;
}

}  // namespace dialmap
