/*
 * Turns environment values and X resource text, passed in by the caller, into answers about the
 * terminal; nothing here reads the system or keeps state between calls. The predicates are plain
 * string tests. The larger part is a small reader of X resource lines: Iso14755Off cuts the text
 * into entries, Take offers each one to two settings, and Rank decides whether the entry applies
 * and how strongly it counts against earlier ones.
 */
#include "platform/host/keys/terminal_facts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace dialmap {
namespace {

constexpr std::string_view kBlanks = " \t";

// The names urxvt reads its resources by: its class and name, and the
// older ones it falls back to.
constexpr std::string_view kUrxvtNames[] = {"URxvt", "urxvt", "Rxvt", "rxvt"};

constexpr std::string_view kFalse[] = {"false", "off", "no", "0"};
constexpr std::string_view kTrue[] = {"true", "on", "yes", "1"};

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // tolower is undefined for negative values, which a plain char above 0x7F may be, hence the cast
  // to unsigned char.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// One boolean resource of urxvt, as the best entry so far sets it.
struct Setting {
  int rank = -1;  // how specific its entry was
  bool value = true;
};

// How specifically `key` names `resource` of urxvt: 0 for "*resource",
// 2 for "URxvt*resource", 3 for "URxvt.resource"; -1 for no match.
int Rank(std::string_view key, std::string_view resource) {
  // A key equal to the resource has no binding character before it; refusing it here keeps the
  // index below from wrapping round.
  if (!key.ends_with(resource) || key.size() == resource.size()) return -1;
  const char binding = key[key.size() - resource.size() - 1];
  if (binding != '.' && binding != '*') return -1;
  // For "URxvt*iso14755" the binding is '*' and the owner "URxvt", which gives 2. Leading
  // asterisks of the owner are dropped, so "*URxvt.iso14755" still ranks 3.
  std::string_view owner = key.substr(0, key.size() - resource.size() - 1);
  while (owner.starts_with('*')) owner.remove_prefix(1);
  if (owner.empty()) return binding == '*' ? 0 : -1;
  if (std::ranges::find(kUrxvtNames, owner) == std::end(kUrxvtNames)) return -1;
  return binding == '.' ? 3 : 2;
}

void Take(std::string_view key, std::string_view value, std::string_view resource,
          Setting& setting) {
  const int rank = Rank(key, resource);
  // An entry of equal rank replaces the earlier one, so the later line wins. A value in neither
  // list changes nothing, not even the rank.
  if (rank < 0 || rank < setting.rank) return;
  const std::string lowered = Lowered(value);
  if (std::ranges::find(kFalse, lowered) != std::end(kFalse)) {
    setting = {rank, false};
  } else if (std::ranges::find(kTrue, lowered) != std::end(kTrue)) {
    setting = {rank, true};
  }
}

}  // namespace

bool OnWayland(const TerminalEnvironment& environment) {
  return !environment.wayland_display.empty();
}

bool InMultiplexer(const TerminalEnvironment& environment) {
  return InTmux(environment) || !environment.sty.empty();
}

bool InTmux(const TerminalEnvironment& environment) { return !environment.tmux.empty(); }

bool IsUrxvt(const TerminalEnvironment& environment) {
  return environment.colorterm.starts_with("rxvt") || environment.term.starts_with("rxvt-unicode");
}

bool IgnoresUnknownStrings(const TerminalEnvironment& environment) {
  return environment.sty.empty() && !environment.term.starts_with("screen");
}

bool HasAlternateScreen(const TerminalEnvironment& environment) { return environment.sty.empty(); }

std::optional<uint32_t> WindowIdOf(std::string_view value) {
  int base = 10;
  if (value.starts_with("0x") || value.starts_with("0X")) {
    value.remove_prefix(2);
    base = 16;
  }
  uint32_t window = 0;
  const char* const last = value.data() + value.size();
  const auto [end, error] = std::from_chars(value.data(), last, window, base);
  // The end test refuses trailing text such as "123abc", the error test a number that does not fit
  // 32 bits.
  if (value.empty() || error != std::errc{} || end != last || window == 0) {
    return std::nullopt;
  }
  return window;
}

bool XSeesTerminalKeys(bool wayland, bool x_window_known) { return !wayland || x_window_known; }

bool Iso14755Off(std::string_view resources) {
  Setting whole;
  Setting keycap;
  while (!resources.empty()) {
    // Without a final newline find gives npos, and min makes the rest of the text the last line;
    // the clamp on the removal below then leaves it empty and ends the loop.
    const size_t end = std::min(resources.find('\n'), resources.size());
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(std::min(end + 1, resources.size()));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, colon));
    const std::string_view value = Trimmed(line.substr(colon + 1));
    Take(key, value, "iso14755", whole);
    Take(key, value, "iso14755_52", keycap);
  }
  // Both settings start as true, so a resource that is not mentioned counts as on, and either one
  // being false is enough.
  return !whole.value || !keycap.value;
}

}  // namespace dialmap
