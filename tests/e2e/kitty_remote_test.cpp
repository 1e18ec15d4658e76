// kitty's remote-control answers as the harness reads them: the data
// string's JSON escapes (as Python's json.dumps writes them, every
// character outside ASCII as \u, beyond the BMP as a surrogate pair) and
// the answers that carry none.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/harness/kitty_remote.h"

namespace dialmap::e2e {
namespace {

std::string Answer(const std::string& json) { return "\x1bP@kitty-cmd" + json + "\x1b\\"; }

TEST(KittyRemoteTest, AnswersDecodedOrRefused) {
  const struct {
    std::string answer;
    std::optional<std::string> data;
  } cases[] = {
      {Answer(R"({"ok": true, "data": "line\nnext"})"), "line\nnext"},
      {Answer(R"({"ok": true, "data": "\"\\\/\b\f\r\t\u001b[m"})"), "\"\\/\b\f\r\t\x1b[m"},
      {Answer(R"({"ok": true, "data": "caf\u00e9 \u6f22 \ud83d\ude00 e\u0301"})"),
       "caf\u00e9 \u6f22 \U0001F600 e\u0301"},
      {Answer(R"({"ok": true})"), ""},
      {Answer(R"({"ok": false, "error": "No matching window"})"), std::nullopt},
      {Answer(R"({"ok": true, "data": "unterminated)"), std::nullopt},
      {Answer(R"({"ok": true, "data": "\ud83d alone"})"), std::nullopt},
      {Answer(R"({"ok": true, "data": "\x41"})"), std::nullopt},
      {R"({"ok": true, "data": "no DCS"})", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KittyAnswerData(c.answer), c.data) << c.answer;
  }
}

}  // namespace
}  // namespace dialmap::e2e
