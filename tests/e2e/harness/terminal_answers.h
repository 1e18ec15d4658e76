// What a terminal answered to a program's queries, found in the bytes the
// program received (the probe child's log): every answer of a kind, in the
// order they came. The queries go in probe `write` commands, where \e
// stands for ESC.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialmap::e2e {

// The probe's escapes of the queries.
inline constexpr std::string_view kAskMode1004 = "\\e[?1004$p";        // DECRQM
inline constexpr std::string_view kAskMode25 = "\\e[?25$p";            // the cursor shown?
inline constexpr std::string_view kAskCursorStyle = "\\eP$q q\\e\\\\";  // DECRQSS for DECSCUSR
inline constexpr std::string_view kAskKittyFlags = "\\e[?u";
inline constexpr std::string_view kAskDeviceAttributes = "\\e[c";      // DA1

// DECRPM, CSI ? mode ; Ps $ y: Ps (1 set, 2 reset, 0 not recognised ...).
std::vector<int> ModeAnswers(std::string_view received, int mode);
// DECRQSS answered as valid, DCS 1 $ r TEXT ST: TEXT ("2 q").
std::vector<std::string> SettingAnswers(std::string_view received);
// The kitty keyboard protocol's CSI ? flags u: the flags.
std::vector<int> KittyFlagsAnswers(std::string_view received);
// DA1, CSI ? ATTRIBUTES c: the attributes ("62;1;4").
std::vector<std::string> DeviceAttributesAnswers(std::string_view received);

template <typename T>
std::optional<T> First(const std::vector<T>& answers) {
  if (answers.empty()) return std::nullopt;
  return answers.front();
}

}  // namespace dialmap::e2e
