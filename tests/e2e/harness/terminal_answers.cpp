/*
 * Finds each kind of answer with a regular expression whose one group captures the value.
 * FirstGroups walks the matches in stream order, and Numbers converts those made of digits. An
 * answer whose final byte has not come yet does not match, so a caller can ask again as the log
 * grows.
 */
#include "e2e/harness/terminal_answers.h"

#include <regex>

namespace dialmap::e2e {
namespace {

// The first group of every match of `pattern`.
std::vector<std::string> FirstGroups(std::string_view received, const std::regex& pattern) {
  std::vector<std::string> groups;
  using Iterator = std::regex_iterator<std::string_view::const_iterator>;
  for (Iterator match(received.begin(), received.end(), pattern); match != Iterator(); ++match) {
    groups.push_back((*match)[1].str());
  }
  return groups;
}

std::vector<int> Numbers(const std::vector<std::string>& digits) {
  std::vector<int> numbers;
  for (const std::string& number : digits) numbers.push_back(std::stoi(number));
  return numbers;
}

}  // namespace

std::vector<int> ModeAnswers(std::string_view received, int mode) {
  return Numbers(FirstGroups(received, std::regex("\x1b\\[\\?" + std::to_string(mode) +
                                                  ";([0-9]+)\\$y")));
}

std::vector<std::string> SettingAnswers(std::string_view received) {
  static const std::regex kValid("\x1bP1\\$r([^\x1b]*)\x1b\\\\");
  return FirstGroups(received, kValid);
}

std::vector<int> KittyFlagsAnswers(std::string_view received) {
  static const std::regex kFlags("\x1b\\[\\?([0-9]+)u");
  return Numbers(FirstGroups(received, kFlags));
}

std::vector<std::string> DeviceAttributesAnswers(std::string_view received) {
  static const std::regex kAttributes("\x1b\\[\\?([0-9;]*)c");
  return FirstGroups(received, kAttributes);
}

}  // namespace dialmap::e2e
