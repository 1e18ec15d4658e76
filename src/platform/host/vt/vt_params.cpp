#include "platform/host/vt/vt_params.h"

#include <algorithm>

namespace dialmap {
namespace {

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
  const int value = VtParams::TakeNumber(text);
  return value < 0 ? missing : value;
}

}  // namespace

size_t VtField::parts() const { return static_cast<size_t>(std::count(text_.begin(), text_.end(), ':')) + 1; }

int VtField::Part(size_t index, int missing) const { return NumberOr(text_, index, ':', missing); }

int VtParams::Value(std::string_view text, size_t index, int missing) {
  return NumberOr(text, index, ';', missing);
}

}  // namespace dialmap
