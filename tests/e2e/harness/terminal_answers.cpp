#include "e2e/harness/terminal_answers.h"

#include <regex>

namespace dialmap::e2e {
namespace {

// The first group of the first match of `pattern`.
std::optional<std::string> FirstGroup(std::string_view received, const std::regex& pattern) {
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(received.begin(), received.end(), match, pattern)) return std::nullopt;
  return match[1].str();
}

std::optional<int> Number(const std::optional<std::string>& digits) {
  if (!digits) return std::nullopt;
  return std::stoi(*digits);
}

}  // namespace

std::optional<int> ModeAnswer(std::string_view received, int mode) {
  return Number(FirstGroup(received, std::regex("\x1b\\[\\?" + std::to_string(mode) +
                                                ";([0-9]+)\\$y")));
}

std::optional<std::string> SettingAnswer(std::string_view received) {
  static const std::regex kValid("\x1bP1\\$r([^\x1b]*)\x1b\\\\");
  return FirstGroup(received, kValid);
}

std::optional<int> KittyFlagsAnswer(std::string_view received) {
  static const std::regex kFlags("\x1b\\[\\?([0-9]+)u");
  return Number(FirstGroup(received, kFlags));
}

std::optional<std::string> DeviceAttributesAnswer(std::string_view received) {
  static const std::regex kAttributes("\x1b\\[\\?([0-9;]*)c");
  return FirstGroup(received, kAttributes);
}

}  // namespace dialmap::e2e
