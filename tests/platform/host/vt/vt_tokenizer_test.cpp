// The tokenizer on a table of streams, each fed whole, cut in two at every
// place and byte by byte: the tokens must be the same every way (written
// down as token_log.h says).
#include "platform/host/vt/vt_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_count.h"
#include "platform/host/vt/vt_params.h"
#include "text/cp437.h"
#include "token_log.h"

namespace dialmap {
namespace {

using Kind = VtToken::Kind;
using namespace std::string_literals;

// `pieces` fed one after another, each from a buffer of its own that is
// overwritten once fed (a token left pointing into it would show), then
// flushed.
testing::TokenLog Tokens(const std::vector<std::string_view>& pieces, VtDialect dialect,
                         std::vector<std::string>* utf8 = nullptr) {
  VtTokenizer tokenizer(dialect);
  testing::TokenLog log;
  VtToken token;
  for (std::string_view piece : pieces) {
    std::string buffer(piece);
    std::string_view rest = buffer;
    // Next takes what it reads off the front of rest and returns false once it needs more input,
    // so one piece can give many tokens and a sequence left open goes on with the next piece.
    while (tokenizer.Next(rest, token)) {
      log.Add(token);
      // The bytes are copied here because the view in the token may lead into buffer, which is
      // overwritten below.
      if (utf8 != nullptr && token.kind == Kind::kUtf8) utf8->emplace_back(token.bytes);
    }
    buffer.assign(buffer.size(), 'Z');
  }
  while (tokenizer.Flush(token)) log.Add(token);
  EXPECT_FALSE(tokenizer.pending());
  return log;
}

// input is a std::string so that it can hold a NUL; a literal with one needs the s suffix, or the
// string would end there. A case that names no dialect runs as kTerminal.
struct Case {
  const char* name;
  std::string input;
  std::string tokens;
  VtDialect dialect = VtDialect::kTerminal;
};

// Long enough to overrun what the tokenizer holds of one sequence. It has to stand before kCases,
// whose initialisation reads it: objects of one file are set up in the order of their definitions.
const std::string kLongParams(300, '1');

// A csi entry shows prefix, parameters, intermediates and final byte between bars, so ESC [ ? 2 5
// l is csi[?|25||l]. In ESC [ 1, line feed, 2 m the line feed comes out first and the digits still
// join to 12. Some literals are split after a hex escape because an escape takes every hex digit
// that follows: \xc3 and then a would read as \xc3a, which does not fit a char.
const Case kCases[] = {
    {"text and controls", "ab\r\ncd\x07\x7f", "a\"ab\" c\"\\r\" c\"\\n\" a\"cd\" c\"\\x07\" c\"\\x7f\""},
    {"UTF-8 between ASCII, malformed bytes as they came",
     "\xc3\xa9 t\xe6\xbc\xa2\xc3" "a\x80",
     "u\"\\xc3\\xa9\" a\" t\" u\"\\xe6\\xbc\\xa2\\xc3\" a\"a\" u\"\\x80\""},
    {"escape sequences", "\x1b" "7\x1b(B\x1b#8\x1b c\x1b" "c",
     "esc\"\\x1b7\" esc\"\\x1b(B\" esc\"\\x1b#8\" esc\"\\x1b c\" esc\"\\x1bc\""},
    {"control sequences, their parts",
     "\x1b[m\x1b[1;31m\x1b[?25l\x1b[>1u\x1b[4:3m\x1b[38:2::1:2:3m\x1b[!p\x1b[2 q\x1b[;5H",
     "csi[|||m] csi[|1;31||m] csi[?|25||l] csi[>|1||u] csi[|4:3||m] csi[|38:2::1:2:3||m] "
     "csi[||!|p] csi[|2| |q] csi[|;5||H]"},
    {"a control inside a sequence acts first; NUL and DEL are dropped",
     "\x1b[1\n2m\x1b[3\x00\x7f" "1m\x1b(\rB"s,
     "c\"\\n\" csi[|12||m] csi[|31||m] c\"\\r\" esc\"\\x1b(B\""},
    {"ESC starts another sequence", "\x1b[12\x1b[m\x1b\x1b" "7", "drop\"\\x1b[12\" csi[|||m] drop\"\\x1b\" esc\"\\x1b7\""},
    {"CAN and SUB cancel", "\x1b[1\x18x\x1b(\x1ay",
     "drop\"\\x1b[1\" c\"\\x18\" a\"x\" drop\"\\x1b(\" c\"\\x1a\" a\"y\""},
    {"malformed sequences are read to their end and given up", "\x1b[1$2m\x1b[1?h x",
     "drop\"\\x1b[1$2m\\x1b[1?h\" a\" x\""},
    {"a byte from 0x80 up cuts a sequence short", "\x1b\xc3\xa9\x1b[1\xc2\xa0",
     "drop\"\\x1b\" u\"\\xc3\\xa9\" drop\"\\x1b[1\" u\"\\xc2\\xa0\""},
    {"OSC ends at BEL or ST", "\x1b]0;title\x07\x1b]2;t\x1b\\x",
     "str] data\"0;title\" end\"\\x07\" str] data\"2;t\" end\"\\x1b\\\\\" a\"x\""},
    {"other strings hold BEL and controls", "\x1bPq\x07#0\n\x1b\\\x1b_G\x1b\\\x1b^p\x1b\\\x1bXs\x1b\\",
     "strP data\"q\\x07#0\\n\" end\"\\x1b\\\\\" str_ data\"G\" end\"\\x1b\\\\\" str^ data\"p\" "
     "end\"\\x1b\\\\\" strX data\"s\" end\"\\x1b\\\\\""},
    {"U+009C ends a string, other characters with 9C do not",
     "\x1b]2;\xc2\xa9\xe2\x9c\x9c\xc2\x9c" "a",
     "str] data\"2;\\xc2\\xa9\\xe2\\x9c\\x9c\" end\"\\xc2\\x9c\" a\"a\""},
    {"a string cut short", "\x1b^a\x18" "b\x1bXs\x1b[m",
     "str^ data\"a\" end\"\" c\"\\x18\" a\"b\" strX data\"s\" end\"\" csi[|||m]"},
    {"an overlong control sequence is cut where the hold ends, the cut parameter left out",
     "\x1b[1;2:" + kLongParams + ";3$pa\x1b[" + kLongParams + "mb",
     "csi[|1;2|$|p] a\"a\" csi[|||m] a\"b\""},
    {"an overlong sequence with a control in it", "\x1b[?1;" + kLongParams + "\r1hx",
     "c\"\\r\" csi[?|1||h] a\"x\""},
    {"an overlong escape sequence runs to its end, given up", "\x1b" + std::string(300, ' ') + "Fy",
     "drop\"\\x1b" + std::string(300, ' ') + "F\" a\"y\""},
    {"keys: an overlong sequence is given up, every byte kept", "\x1b[" + kLongParams + "ux",
     "drop\"\\x1b[" + kLongParams + "u\" a\"x\"", VtDialect::kKeys},
    {"relay: an overlong control sequence comes out as it came, a control in it acted on",
     "\x1b[1;" + kLongParams + "\r;2mb", "drop\"\\x1b[1;" + kLongParams + "\" c\"\\r\" drop\";2m\" a\"b\"",
     VtDialect::kRelay},
    {"given up when flushed", "\x1b[1;2", "drop\"\\x1b[1;2\""},
    {"a character cut off, flushed", "a\xe6\xbc", "a\"a\" u\"\\xe6\\xbc\""},
    {"a string flushed", "\x1b]0;t\xc2", "str] data\"0;t\\xc2\" end\"\""},
    {"a string ending in ESC, flushed", "\x1b]0;t\x1b", "str] data\"0;t\" end\"\" drop\"\\x1b\""},
    {"keys: a control ends a sequence", "\x1b[1\x01x\x1b\r\x1b\x7f",
     "drop\"\\x1b[1\" c\"\\x01\" a\"x\" drop\"\\x1b\" c\"\\r\" drop\"\\x1b\" c\"\\x7f\"", VtDialect::kKeys},
    {"keys: SS3 and X10 mouse leave their bytes for the reader", "\x1bOA\x1b[M !\"",
     "esc\"\\x1bO\" a\"A\" csi[|||M] a\" !\\\"\"", VtDialect::kKeys},
};

TEST(VtTokenizerTest, SameTokensHoweverCut) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::string_view input = test.input;
    EXPECT_EQ(Tokens({input}, test.dialect).Describe(), test.tokens);
    for (size_t cut = 1; cut < input.size(); ++cut) {
      const std::string described = Tokens({input.substr(0, cut), input.substr(cut)}, test.dialect).Describe();
      ASSERT_EQ(described, test.tokens) << "cut at " << cut;
    }
    // Here a sequence is spread over as many pieces as it has bytes, so what is held must last
    // through many calls, not just one.
    std::vector<std::string_view> bytes;
    for (size_t at = 0; at < input.size(); ++at) bytes.push_back(input.substr(at, 1));
    EXPECT_EQ(Tokens(bytes, test.dialect).Describe(), test.tokens) << "byte by byte";
  }
}

// Keys must reach the child exactly as they came.
TEST(VtTokenizerTest, KeysKeepEveryByteInItsPlace) {
  for (const Case& test : kCases) {
    // Only the kKeys cases are held to this; under kTerminal the table has a NUL and a DEL inside
    // a sequence vanish.
    if (test.dialect != VtDialect::kKeys) continue;
    EXPECT_EQ(Tokens({test.input}, test.dialect).Joined(), test.input) << test.name;
  }
}

TEST(VtTokenizerTest, CharactersComeWholeWhereverCut) {
  // Characters of two, three and four bytes, nine in all, so that cuts 1 to 8 fall inside each
  // kind as well as between them.
  const std::string_view text = "\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80";
  for (size_t cut = 1; cut < text.size(); ++cut) {
    std::vector<std::string> runs;
    Tokens({text.substr(0, cut), text.substr(cut)}, VtDialect::kTerminal, &runs);
    for (const std::string& run : runs) {
      for (std::string_view rest = run; !rest.empty();) {
        const Utf8Decoded decoded = DecodeUtf8(rest);
        ASSERT_TRUE(decoded.ch.has_value()) << "cut at " << cut;
        rest.remove_prefix(decoded.used);
      }
    }
  }
}

TEST(VtTokenizerTest, AllocatesNothing) {
  std::string stream;
  for (int n = 0; n < 200; ++n) {
    // The 300 digits take each round past the tokenizer's hold, where a growing buffer would have
    // to allocate.
    stream += "\x1b[3" + std::to_string(n % 8) + ";1mline \xc3\xa9\x1b[0m\r\n\x1b]0;t\x07\x1b[" + kLongParams + "m";
  }
  VtTokenizer tokenizer;
  VtToken token;
  size_t tokens = 0;
  // Taken once the stream and the tokenizer stand, so only the calls to Next are counted.
  const size_t before = testing::AllocationCount();
  // A round of the stream is 329 bytes, which shares no factor with 37, so the cuts move on from
  // round to round and fall at every place in it.
  for (size_t at = 0; at < stream.size(); at += 37) {
    std::string_view piece = std::string_view(stream).substr(at, 37);
    while (tokenizer.Next(piece, token)) ++tokens;
  }
  EXPECT_EQ(testing::AllocationCount(), before);
  // Shows that the loop did real work, since a tokenizer that gave nothing would allocate nothing
  // too.
  EXPECT_GT(tokens, 1000u);
}

TEST(VtParamsTest, FieldsAndParts) {
  VtParams params("1;;38:2::10:20:30;99999;");
  EXPECT_EQ(params.Next().value(), 1);
  EXPECT_EQ(params.Next().value(7), 7);
  const VtField colour = params.Next();
  // 38:2::10:20:30 splits at its colons into 38, 2, an empty part, 10, 20 and 30; the empty one
  // and one past the end both give the default.
  EXPECT_EQ(colour.parts(), 6u);
  EXPECT_EQ(colour.Part(1), 2);
  EXPECT_EQ(colour.Part(2, -1), -1);
  EXPECT_EQ(colour.Part(5), 30);
  EXPECT_EQ(colour.Part(6, -1), -1);
  EXPECT_EQ(params.Next().value(), VtField::kMaxValue);
  // The string ends in a semicolon, so one more, empty field is still to come.
  EXPECT_FALSE(params.done());
  EXPECT_EQ(params.Next().value(3), 3);
  EXPECT_TRUE(params.done());
  EXPECT_EQ(VtParams::Value("5;6", 1), 6);
  EXPECT_EQ(VtParams::Value("5;6", 2, 1), 1);
  EXPECT_EQ(VtParams::Value("", 0, 1), 1);
}

}  // namespace
}  // namespace dialmap
