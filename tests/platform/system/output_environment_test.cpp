#include "platform/system/output_environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace dialmap {
namespace {

TEST(OutputEnvironmentTest, ALocaleNameWithACodesetNeedsNoLookup) {
  const std::pair<std::string_view, std::optional<Charset>> cases[] = {
      {"", Charset::kAscii},
      {"C", Charset::kAscii},
      {"POSIX", Charset::kAscii},
      {"C.UTF-8", Charset::kUtf8},
      {"en_US.utf8", Charset::kUtf8},
      {"de_DE.UTF8@euro", Charset::kUtf8},
      {"xx_YY.UTF-8", Charset::kUtf8},  // not installed: judged by its name
      {"en_US.ISO-8859-1", Charset::kAscii},
      {"ja_JP.eucJP", Charset::kAscii},
      {"en_US", std::nullopt},
      {"sr_RS@latin", std::nullopt},
      {"xx@mod.utf8", std::nullopt},  // the dot is the modifier's
      {"en_US.", std::nullopt},
      {"xx.UTF_8", std::nullopt},   // utf8 to glibc, not by its name
      {"utf8.latin1", std::nullopt},  // the other way round
      {"/usr/lib/locale/C.utf8", std::nullopt},
  };
  for (const auto& [name, charset] : cases) {
    EXPECT_EQ(CharsetOfLocaleName(name), charset) << name;
  }
}

}  // namespace
}  // namespace dialmap
