#include "platform/system/output_environment.h"

#include <langinfo.h>
#include <locale.h>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dialmap {
namespace {

bool NamesUtf8(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// A codeset as glibc compares them: letters and digits only, lower case
// ("UTF-8", "utf8" and "UTF8" are one).
std::string NormalizedCodeset(std::string_view codeset) {
  std::string normal;
  for (char c : codeset) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) normal += static_cast<char>(std::tolower(byte));
  }
  return normal;
}

// The variable that decides LC_CTYPE, as setlocale reads them.
const char* LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

// setlocale, not newlocale: in a static-pie program a locale made by
// newlocale reports the C codeset whatever it is. The program's own
// locale is put back at once.
Charset LoadedLocaleCharset(const char* name) {
  const std::string previous = setlocale(LC_CTYPE, nullptr);
  const char* chosen = setlocale(LC_CTYPE, "");
  const bool utf8 = chosen != nullptr ? NamesUtf8(nl_langinfo(CODESET)) : NamesUtf8(name);
  setlocale(LC_CTYPE, previous.c_str());
  return utf8 ? Charset::kUtf8 : Charset::kAscii;
}

}  // namespace

// glibc loads a locale only if its codeset is the one its name asks for
// (language_territory.codeset@modifier), and a name it cannot load is
// judged by NamesUtf8: where the two agree, the name settles it. C and
// POSIX are built in; a name with a slash is a file's path.
std::optional<Charset> CharsetOfLocaleName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return Charset::kAscii;
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  const std::string_view locale = name.substr(0, name.find('@'));
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos || dot + 1 == locale.size()) return std::nullopt;
  const bool loaded_utf8 = NormalizedCodeset(locale.substr(dot + 1)) == "utf8";
  if (loaded_utf8 != NamesUtf8(name)) return std::nullopt;
  return loaded_utf8 ? Charset::kUtf8 : Charset::kAscii;
}

// Loading a locale maps its character tables (about 0.3 MB) and costs
// about 0.1 ms: done only when the name does not settle it ("en_US").
Charset LocaleCharset() {
  const char* name = LocaleName();
  const std::optional<Charset> by_name = CharsetOfLocaleName(name);
  return by_name.has_value() ? *by_name : LoadedLocaleCharset(name);
}

OutputEnvironment ReadOutputEnvironment() {
  const char* no_color = std::getenv("NO_COLOR");
  return OutputEnvironment{LocaleCharset(), no_color != nullptr && *no_color != '\0'};
}

}  // namespace dialmap
