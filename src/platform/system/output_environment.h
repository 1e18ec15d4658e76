// What the user's environment says about showing text, read once at the
// start of a run: the character set of the locale (LC_ALL, LC_CTYPE,
// LANG), and whether colour is unwanted (NO_COLOR set and not empty).
#pragma once

#include <optional>
#include <string_view>

#include "text/charset.h"

namespace dialmap {

struct OutputEnvironment {
  Charset charset = Charset::kUtf8;
  bool no_color = false;
};

OutputEnvironment ReadOutputEnvironment();

// UTF-8 when the locale's codeset is. A locale that is named but not
// installed on this machine is judged by its name ("en_US.UTF-8"), as
// terminal programs commonly do. The process's locale is left as it was.
Charset LocaleCharset();

// The character set a locale name settles without loading the locale:
// C, POSIX and the empty name are ASCII, a name with a codeset is UTF-8
// when that codeset is; none for a name without one ("en_US"), a path,
// or a codeset whose spelling leaves it open ("UTF_8").
std::optional<Charset> CharsetOfLocaleName(std::string_view name);

}  // namespace dialmap
