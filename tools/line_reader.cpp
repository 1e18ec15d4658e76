#include "tools/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dialmap {
namespace {

constexpr size_t kChunk = 64 * 1024;

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Whether a read would return at once (with bytes, the end or an error).
bool InputReady(int fd) {
  pollfd ready = {fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

}  // namespace

// The most the buffer ever holds, set aside once: a line at its limit and
// a chunk read behind it.
LineReader::LineReader(int fd, size_t max_line, std::function<void()> before_wait)
    : fd_(fd), max_line_(max_line), before_wait_(std::move(before_wait)) {
  buffer_.reserve(max_line + 2 * kChunk + 2);
  buffer_.resize(kChunk);
}

bool LineReader::Fill() {
  if (at_end_ || error_ != 0) return false;
  if (start_ > 0) {  // keep the unread part at the front
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() - end_ < kChunk) buffer_.resize(end_ + kChunk);
  if (before_wait_ && !InputReady(fd_)) before_wait_();
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) at_end_ = true;
    if (n > 0) end_ += static_cast<size_t>(n);
    return n > 0;
  }
}

LineReader::Result LineReader::Next(std::string_view& line) {
  size_t scanned = start_;
  for (;;) {
    const void* found = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
    if (found != nullptr) {
      const size_t newline = static_cast<size_t>(static_cast<const char*>(found) - buffer_.data());
      line = WithoutLineEnd(std::string_view(buffer_).substr(start_, newline - start_));
      start_ = newline + 1;
      return line.size() > max_line_ ? Result::kTooLong : Result::kLine;
    }
    if (end_ - start_ > max_line_ + 1) return SkipRestOfLine();
    const size_t unread = end_ - start_;
    if (!Fill()) break;
    scanned = start_ + unread;
  }
  if (error_ != 0) return Result::kError;
  if (start_ == end_) return Result::kEnd;
  line = WithoutLineEnd(std::string_view(buffer_).substr(start_, end_ - start_));
  start_ = end_;
  return line.size() > max_line_ ? Result::kTooLong : Result::kLine;
}

// The line is too long to hold: its bytes are dropped up to its line end.
LineReader::Result LineReader::SkipRestOfLine() {
  for (;;) {
    const void* found = std::memchr(buffer_.data() + start_, '\n', end_ - start_);
    if (found != nullptr) {
      start_ = static_cast<size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
      return Result::kTooLong;
    }
    start_ = end_ = 0;
    if (!Fill()) return error_ != 0 ? Result::kError : Result::kTooLong;
  }
}

}  // namespace dialmap
