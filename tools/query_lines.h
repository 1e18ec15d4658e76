// Lines of query words answered as a typed line is: blanks cut at both
// ends, runs of them shortened, split into words (an underscore a blank
// inside a word), at most 200 words. A line that cannot be answered at all
// (not UTF-8, too long) and the words past the 200th get an error record
// that names the line, and the next line is answered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "query/query_words.h"
#include "tools/query_records.h"

namespace dialmap {

// A longer line is one error record, so that memory stays bounded
// whatever the input.
constexpr size_t kMaxQueryLine = 1 << 20;

class LineAnswerer {
 public:
  LineAnswerer(QueryAnswerer& answerer, RecordSink sink)
      : answerer_(answerer), sink_(std::move(sink)) {}

  // A line of input as it came (UTF-8); `number` names it in error records.
  void AnswerInput(std::string_view utf8, int64_t number);
  // A line already in code page 437.
  void Answer(std::string_view cp437, int64_t number);
  void RefuseLongLine(int64_t number);
  // One error record for a line; `cp437` is what is shown of it.
  void Refuse(std::string_view cp437, const std::string& reason);

 private:
  QueryAnswerer& answerer_;
  RecordSink sink_;
  WordList words_;
  std::string decoded_;
  std::string tidied_;
  std::string shown_;
};

// Every line of `fd` until its end, or until `stop` returns true, with
// `before_wait` called whenever a read would wait (LineReader); the errno
// of a failed read, else 0.
int AnswerLines(int fd, LineAnswerer& answerer, const std::function<bool()>& stop,
                std::function<void()> before_wait);

}  // namespace dialmap
