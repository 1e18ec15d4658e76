// Arbitrary bytes from the other end of the query socket, into both
// decoders (the first byte says where to cut): fed whole, in two pieces or
// a byte at a time, each decoder takes or refuses them the same and finds
// the same message; a whole message it takes encodes back to exactly those
// bytes; and anything encoded decodes back to what was encoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cut_input.h"
#include "platform/host/ipc/query_wire.h"

namespace dialmap {
namespace {

struct Decoded {
  bool taken = true;  // every Feed said the bytes could still be a message
  bool complete = false;
  Registers registers;
  std::string text;
  bool operator==(const Decoded&) const = default;
};

template <typename Decoder>
Decoded Decode(const std::vector<std::string_view>& pieces) {
  Decoder decoder;
  Decoded out;
  for (std::string_view piece : pieces) out.taken = decoder.Feed(piece) && out.taken;
  out.complete = out.taken && decoder.complete();
  if (out.complete) out.registers = decoder.registers();
  if constexpr (requires { decoder.console_text(); }) {
    if (out.complete) out.text = decoder.console_text();
  }
  return out;
}

template <typename Decoder, typename Encode>
void Check(const fuzz::CutInput& input, Encode encode) {
  const std::vector<std::vector<std::string_view>> feedings = fuzz::Feedings(input);
  const Decoded whole = Decode<Decoder>(feedings[0]);
  for (const auto& pieces : feedings) {
    if (!(Decode<Decoder>(pieces) == whole)) std::abort();
  }
  if (whole.complete && encode(whole) != input.bytes) std::abort();
}

uint16_t Word(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The first four bytes as the registers, the rest as the text.
void CheckRoundTrip(std::string_view bytes) {
  if (bytes.size() < 4) return;
  const Registers registers{Word(bytes, 0), Word(bytes, 2)};
  const std::string_view text = bytes.substr(4);
  const Decoded query = Decode<QueryDecoder>({EncodeQuery(registers)});
  if (!query.complete || query.registers != registers) std::abort();
  const Decoded answer = Decode<AnswerDecoder>({EncodeAnswer(registers, text)});
  if (!answer.complete || answer.registers != registers || answer.text != text.substr(0, kMaxConsoleText)) {
    std::abort();
  }
}

}  // namespace
}  // namespace dialmap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  fuzz::CutInput input;
  if (!fuzz::TakeCutInput(data, size, input)) return 0;
  Check<QueryDecoder>(input, [](const Decoded& d) { return EncodeQuery(d.registers); });
  Check<AnswerDecoder>(input, [](const Decoded& d) { return EncodeAnswer(d.registers, d.text); });
  CheckRoundTrip(input.bytes);
  return 0;
}
