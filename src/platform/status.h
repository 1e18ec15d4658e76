// The outcome of an operation that can fail outside the program's control
// (a file write, a printer): success, or a message for the user.
#pragma once

#include <string>
#include <utility>

namespace dialmap {

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace dialmap
