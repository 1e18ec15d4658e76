// What the units that read the child's output share about its escape
// and control sequences: the classes of their bytes, the run of parameter
// bytes taken into a held sequence, and the parameters (CSI 1;2;3 x): a
// walk over them and the value of one; and the UTF-8 character that the
// end of a read may cut.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace dialmap::csi {

inline bool Cancels(char c) { return c == 0x18 || c == 0x1a; }  // CAN, SUB
// After ESC: OSC, DCS, APC, PM, SOS.
inline bool StartsString(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }
inline bool IsLeader(char c) { return c >= '<' && c <= '?'; }
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
// Parameter and intermediate bytes alike: what goes on a sequence.
inline bool IsParameter(char c) { return c >= 0x20 && c < 0x40; }

// Appends the parameter bytes at the start of `bytes` to `held` while it is
// shorter than `max_held`; returns how many it took.
inline size_t TakeParameters(std::string_view bytes, std::string& held, size_t max_held) {
  size_t run = 0;
  const size_t room = held.size() < max_held ? max_held - held.size() : 0;
  while (run < bytes.size() && run < room && IsParameter(bytes[run])) ++run;
  held.append(bytes.substr(0, run));
  return run;
}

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

inline size_t Utf8Length(unsigned char lead) {
  return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
}

inline bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// How many bytes at the end start a UTF-8 character still unfinished.
inline size_t UnfinishedTail(std::string_view bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const char c = bytes[bytes.size() - back];
    if (IsContinuation(c)) continue;
    return Utf8Length(static_cast<unsigned char>(c)) > back ? back : 0;
  }
  return 0;
}

}  // namespace dialmap::csi
