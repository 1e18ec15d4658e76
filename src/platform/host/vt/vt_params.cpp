#include "platform/host/vt/vt_params.h"

#include <algorithm>

namespace dialmap {
namespace {

// The part of `text` up to `separator` and what follows it.
std::string_view Cut(std::string_view& text, char separator, bool& last) {
  const size_t end = text.find(separator);
  last = end == std::string_view::npos;
  const std::string_view part = text.substr(0, end);
  text.remove_prefix(last ? text.size() : end + 1);
  return part;
}

int Number(std::string_view digits, int missing) {
  if (digits.empty()) return missing;
  int value = 0;
  for (char c : digits) value = std::min(value * 10 + (c - '0'), VtField::kMaxValue);
  return value;
}

}  // namespace

size_t VtField::parts() const { return static_cast<size_t>(std::count(text_.begin(), text_.end(), ':')) + 1; }

int VtField::Part(size_t index, int missing) const {
  std::string_view rest = text_;
  bool last = false;
  for (size_t at = 0;; ++at) {
    const std::string_view part = Cut(rest, ':', last);
    if (at == index) return Number(part, missing);
    if (last) return missing;
  }
}

VtField VtParams::Next() {
  if (done_) return VtField({});
  return VtField(Cut(rest_, ';', done_));
}

int VtParams::Value(std::string_view text, size_t index, int missing) {
  VtParams params(text);
  for (size_t at = 0; !params.done(); ++at) {
    const VtField field = params.Next();
    if (at == index) return field.value(missing);
  }
  return missing;
}

}  // namespace dialmap
