#include "platform/host/vt/vt_params.h"

#include <algorithm>

namespace dialmap {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of `text`, taken off it; -1 for none.
int TakeNumber(std::string_view& text) {
  size_t at = 0;
  int value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = std::min(value * 10 + (text[at] - '0'), VtField::kMaxValue);
  }
  text.remove_prefix(at);
  return at == 0 ? -1 : value;
}

// `text` past its first `count` separators: false when it has fewer.
bool SkipFields(std::string_view& text, char separator, size_t count) {
  for (size_t at = 0; at < count; ++at) {
    const size_t found = text.find(separator);
    if (found == std::string_view::npos) return false;
    text.remove_prefix(found + 1);
  }
  return true;
}

// The number after the first `index` separators, `missing` for none.
int NumberOr(std::string_view text, size_t index, char separator, int missing) {
  if (!SkipFields(text, separator, index)) return missing;
  const int value = TakeNumber(text);
  return value < 0 ? missing : value;
}

}  // namespace

size_t VtField::parts() const { return static_cast<size_t>(std::count(text_.begin(), text_.end(), ':')) + 1; }

int VtField::Part(size_t index, int missing) const { return NumberOr(text_, index, ':', missing); }

VtField VtParams::Next() {
  VtField field;
  if (done_) return field;
  std::string_view rest = rest_;
  field.value_ = TakeNumber(rest);
  size_t end = rest_.size() - rest.size();
  while (end < rest_.size() && rest_[end] != ';') ++end;
  field.text_ = rest_.substr(0, end);
  done_ = end == rest_.size();
  rest_.remove_prefix(done_ ? end : end + 1);
  return field;
}

int VtParams::Value(std::string_view text, size_t index, int missing) {
  return NumberOr(text, index, ';', missing);
}

}  // namespace dialmap
