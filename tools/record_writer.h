// Records written out as CSV (RFC 4180: a header line, fields quoted where
// they hold a comma, a quote or a line break, CRLF line ends) or as JSON
// Lines (one object a line, the fields as keys, every value a string).
// Output is buffered and written to a descriptor (WriteAll: a full
// non-blocking one is waited for); the first failed write ends all writing
// and is kept for the caller to report.
#pragma once

#include <string>
#include <string_view>

#include "tools/query_records.h"

namespace dialmap {

enum class RecordFormat { kCsv, kJsonLines };

void AppendCsvField(std::string_view field, std::string& out);
void AppendJsonString(std::string_view text, std::string& out);

class RecordWriter {
 public:
  RecordWriter(RecordFormat format, int fd);

  void Header();  // the CSV header line; nothing for JSON Lines
  void Write(const QueryRecord& record);
  // Writes out what is buffered; false once any write has failed.
  bool Flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }  // the errno of the failed write

 private:
  void FlushIfFull();

  RecordFormat format_;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace dialmap
