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

Charset LocaleCharset() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return NamesUtf8(LocaleName()) ? Charset::kUtf8 : Charset::kAscii;
  }
  const bool utf8 = NamesUtf8(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return utf8 ? Charset::kUtf8 : Charset::kAscii;
}

OutputEnvironment ReadOutputEnvironment() {
  const char* no_color = std::getenv("NO_COLOR");
  return OutputEnvironment{LocaleCharset(), no_color != nullptr && *no_color != '\0'};
}

}  // namespace dialmap
