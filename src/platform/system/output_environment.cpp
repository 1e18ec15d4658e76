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

// The variable that decides LC_CTYPE, as setlocale reads them.
const char* LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

// setlocale, not newlocale: in a static-pie program a locale made by
// newlocale reports the C codeset whatever it is. The program's own
// locale is put back at once.
Charset LocaleCharset() {
  const std::string previous = setlocale(LC_CTYPE, nullptr);
  const char* chosen = setlocale(LC_CTYPE, "");
  const bool utf8 = chosen != nullptr ? NamesUtf8(nl_langinfo(CODESET)) : NamesUtf8(LocaleName());
  setlocale(LC_CTYPE, previous.c_str());
  return utf8 ? Charset::kUtf8 : Charset::kAscii;
}

OutputEnvironment ReadOutputEnvironment() {
  const char* no_color = std::getenv("NO_COLOR");
  return OutputEnvironment{LocaleCharset(), no_color != nullptr && *no_color != '\0'};
}

}  // namespace dialmap
