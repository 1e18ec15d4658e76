// Lines from a descriptor, one after another, in bounded memory: a line is
// held whole only up to a limit; a longer one is reported and skipped.
// Before a read that would wait, because nothing more has come yet, it
// calls the reader's `before_wait`: the moment for a filter to write out
// what it has, so that a program that sends a line and waits for the
// answer gets it, while input that is there already is read on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dialmap {

class LineReader {
 public:
  enum class Result { kLine, kTooLong, kEnd, kError };

  LineReader(int fd, size_t max_line, std::function<void()> before_wait = {});

  // The next line without its line end (LF, or CR LF); valid until the
  // next call. The last line needs no line end. kError keeps errno.
  Result Next(std::string_view& line);
  int error() const { return error_; }

 private:
  bool Fill();  // reads more; false at the end or on an error
  Result SkipRestOfLine();

  int fd_;
  size_t max_line_;
  std::function<void()> before_wait_;
  std::string buffer_;
  size_t start_ = 0;  // the unread bytes are buffer_[start_, end_)
  size_t end_ = 0;
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace dialmap
