/*
 * Turns registers and console text into wire bytes and back. The encoders build a common header;
 * the decoders gather bytes across Feed() calls and refuse a wrong prefix or an excess at once.
 * Registers and text may be read only after complete() is true, since the field readers do not
 * check the length.
 */
#include "platform/host/ipc/query_wire.h"

#include <algorithm>

namespace dialmap {
namespace {

constexpr std::string_view kQueryMagic = "DMQ";
constexpr std::string_view kAnswerMagic = "DMA";

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  // Lowest byte first: 0x1234 in two bytes goes out as 34 12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetLittleEndian(std::string_view in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    // The cast through uint8_t prevents sign extension, which would turn a byte of 0x80 or more
    // into a value with all its high bits set.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  }
  return value;
}

std::string Header(std::string_view magic, Registers registers) {
  std::string out(magic);
  out.push_back(static_cast<char>(kQueryWireVersion));
  PutLittleEndian(out, registers.ax, 2);
  PutLittleEndian(out, registers.dx, 2);
  return out;
}

Registers RegistersIn(std::string_view bytes) {
  return {static_cast<uint16_t>(GetLittleEndian(bytes, 4, 2)),
          static_cast<uint16_t>(GetLittleEndian(bytes, 6, 2))};
}

// Whether `bytes` so far agree with the magic and the version.
bool StartsRight(std::string_view bytes, std::string_view magic) {
  std::string expected(magic);
  expected.push_back(static_cast<char>(kQueryWireVersion));
  // Compares only what has arrived, so an empty or partial prefix still passes and a wrong byte
  // fails as soon as it comes.
  const size_t n = std::min(bytes.size(), expected.size());
  return bytes.substr(0, n) == std::string_view(expected).substr(0, n);
}

}  // namespace

std::string EncodeQuery(Registers query) { return Header(kQueryMagic, query); }

std::string EncodeAnswer(Registers answer, std::string_view console_text) {
  console_text = console_text.substr(0, kMaxConsoleText);
  std::string out = Header(kAnswerMagic, answer);
  PutLittleEndian(out, static_cast<uint32_t>(console_text.size()), 4);
  out.append(console_text);
  return out;
}

bool QueryDecoder::Feed(std::string_view bytes) {
  bytes_.append(bytes);
  return bytes_.size() <= kSize && StartsRight(bytes_, kQueryMagic);
}

Registers QueryDecoder::registers() const { return RegistersIn(bytes_); }

bool AnswerDecoder::Feed(std::string_view bytes) {
  bytes_.append(bytes);
  if (!StartsRight(bytes_, kAnswerMagic)) return false;
  // The length field is whole only from here on; TextLength() must not be called earlier.
  if (bytes_.size() < kHeaderSize) return true;
  return TextLength() <= kMaxConsoleText && bytes_.size() <= kHeaderSize + TextLength();
}

bool AnswerDecoder::complete() const {
  // A text of 5 bytes makes the message complete at exactly 12 + 5 = 17 bytes.
  return bytes_.size() >= kHeaderSize && bytes_.size() == kHeaderSize + TextLength();
}

Registers AnswerDecoder::registers() const { return RegistersIn(bytes_); }

size_t AnswerDecoder::TextLength() const { return GetLittleEndian(bytes_, 8, 4); }

}  // namespace dialmap
