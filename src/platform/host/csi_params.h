// The parameters of a control sequence (CSI 1;2;3 x): a walk over them
// and the value of one, for the units that read the child's output.
#pragma once

#include <charconv>
#include <string_view>

namespace dialmap::csi {

// Calls `visit` with each ';'-separated parameter, empty ones included.
template <typename Visit>
void ForEachParam(std::string_view params, Visit visit) {
  size_t start = 0;
  while (true) {
    const size_t end = params.find(';', start);
    visit(params.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// A parameter's value: `missing` when it is empty, -1 when it is not a
// plain number that fits an int.
inline int ParamValue(std::string_view param, int missing = 0) {
  if (param.empty()) return missing;
  int value = 0;
  const auto [end, error] = std::from_chars(param.data(), param.data() + param.size(), value);
  return error == std::errc() && end == param.data() + param.size() ? value : -1;
}

// The `index`th parameter's value (from 0), `missing` when absent.
inline int NthParam(std::string_view params, int index, int missing = 0) {
  int value = missing;
  int at = 0;
  ForEachParam(params, [&](std::string_view param) {
    if (at++ == index) value = ParamValue(param, missing);
  });
  return value;
}

}  // namespace dialmap::csi
