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

#include "platform/host/ipc/query_wire.h"

namespace dialmap {
namespace {

std::vector<std::vector<std::string_view>> Cuttings(std::string_view bytes, size_t cut) {
  std::vector<std::string_view> bytewise;
  for (size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
  return {{bytes}, {bytes.substr(0, cut), bytes.substr(cut)}, bytewise};
}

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
void Check(std::string_view bytes, size_t cut, Encode encode) {
  const std::vector<std::vector<std::string_view>> cuttings = Cuttings(bytes, cut);
  const Decoded whole = Decode<Decoder>(cuttings[0]);
  for (const auto& pieces : cuttings) {
    if (!(Decode<Decoder>(pieces) == whole)) std::abort();
  }
  if (whole.complete && encode(whole) != bytes) std::abort();
}

void CheckRoundTrip(std::string_view bytes) {
  if (bytes.size() < 4) return;
  const Registers registers{static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8),
                            static_cast<uint16_t>(static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8)};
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
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = data[0] % (bytes.size() + 1);
  Check<QueryDecoder>(bytes, cut, [](const Decoded& d) { return EncodeQuery(d.registers); });
  Check<AnswerDecoder>(bytes, cut, [](const Decoded& d) { return EncodeAnswer(d.registers, d.text); });
  CheckRoundTrip(bytes);
  return 0;
}
