// The parameters of a control sequence as VtToken::params holds them
// ("1;2:3;;4"): fields split at ';', each a value followed by its
// sub-values split at ':'. An empty field or part is missing; a number
// past kMaxValue reads as kMaxValue, as terminals cap them.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialmap {

class VtField {
 public:
  static constexpr int kMaxValue = 65535;

  // The field's value (its first part), `missing` when it is empty.
  int value(int missing = 0) const { return value_ < 0 ? missing : value_; }
  // How many parts it has: 1 without sub-values.
  size_t parts() const;
  // Part `index` (0 the value, then the sub-values), `missing` when empty
  // or absent.
  int Part(size_t index, int missing = 0) const;

 private:
  friend class VtParams;

  std::string_view text_;
  int value_ = -1;  // read with the field, the commonest question
};

// The fields one after another: "" is one missing field, as "CSI m" is
// "CSI 0 m".
class VtParams {
 public:
  explicit VtParams(std::string_view text) : rest_(text) {}

  bool done() const { return done_; }
  // The next field; an empty one once done().
  VtField Next();
  // The value of field `index` (from 0), `missing` when empty or absent.
  static int Value(std::string_view text, size_t index, int missing = 0);
  // The number at the start of `text`, taken off it; -1 for none.
  static int TakeNumber(std::string_view& text);

 private:
  std::string_view rest_;
  bool done_ = false;
};

// Inline: they run for every parameter of every sequence the shadow reads.
inline int VtParams::TakeNumber(std::string_view& text) {
  size_t at = 0;
  int value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > VtField::kMaxValue) value = VtField::kMaxValue;
  }
  text.remove_prefix(at);
  return at == 0 ? -1 : value;
}

inline VtField VtParams::Next() {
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

}  // namespace dialmap
