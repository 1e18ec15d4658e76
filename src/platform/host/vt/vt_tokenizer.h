// The byte language of terminals, cut into tokens: runs of text, C0
// controls, escape sequences, control sequences (CSI) and the string
// sequences (OSC, DCS, APC, PM, SOS), for every reader of it (the filter
// and the shadow of the child's output, the splitter of the terminal's
// keys). A pull tokenizer: Next() takes bytes from the front of its input,
// which may be cut anywhere, and gives one token at a time; what is cut
// off at the end is held until the rest comes. It allocates nothing.
//
// - Text runs are plain ASCII (0x20-0x7e) or bytes from 0x80 up; the
//   latter hold whole UTF-8 sequences (one cut between two inputs is put
//   back together), malformed bytes as they came, for the reader to
//   decode. C1 controls have no 8-bit form here: terminals read UTF-8.
// - A sequence is held up to kMaxHeld bytes; a longer one still runs to
//   its end, as a terminal reads it. In kTerminal a control sequence
//   comes out cut, as xterm acts on one: the parameters from the one the
//   hold cuts on left out, its intermediates and final byte kept. Any
//   other (and every one in kRelay and kKeys) comes out as it came, in
//   kAbandoned pieces marked `overlong`, the last with its final byte.
// - Strings stream: their start, pieces of their body as the input has
//   them, their end. BEL ends an OSC only; ST is ESC \ or U+009C (C2 9C).
// - CAN and SUB cancel a sequence or a string, ESC starts another; the
//   bytes given up come out as kAbandoned, the CAN or SUB as a control.
// - A malformed control sequence (a parameter byte after an intermediate,
//   a leader byte after the first) is read to its final byte and given up.
//
// Token views point into the input or into the tokenizer, and stay valid
// until the next call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialmap {

struct VtToken {
  enum class Kind : uint8_t {
    kAscii,        // printable ASCII
    kUtf8,         // bytes from 0x80 up: UTF-8 sequences, malformed bytes
    kControl,      // one C0 control or DEL; inside a sequence too (kTerminal)
    kEscape,       // ESC, intermediates, final byte
    kCsi,          // ESC [, leader, parameters, intermediates, final byte
    kStringStart,  // ESC and the string's introducer (final_byte): ] P _ ^ X
    kStringData,   // a piece of the string's body
    kStringEnd,    // its terminator; no bytes when it was cut short
    kAbandoned,    // bytes of a sequence given up (cut short, malformed, too long)
  };
  Kind kind = Kind::kAscii;
  std::string_view bytes;          // as they came
  char leader = 0;                 // kCsi: '<', '=', '>', '?' or 0
  std::string_view params;         // kCsi: digits, ';' and ':'
  std::string_view intermediates;  // kEscape, kCsi: 0x20-0x2f
  char final_byte = 0;             // kEscape, kCsi, kStringStart
  bool overlong = false;           // kAbandoned: a piece of a sequence too long to hold
};

// What a byte that has no place in a sequence does to it.
enum class VtDialect : uint8_t {
  // A terminal reading output: C0 controls act at once (kControl) and the
  // sequence goes on; NUL and DEL are dropped.
  kTerminal,
  // A reader of keys, who must keep every byte in its place: the sequence
  // is given up and the byte read afresh.
  kKeys,
  // A relay to a terminal, which hands every sequence on for the terminal
  // to act on: as kTerminal, but for a control sequence too long to hold,
  // which comes out as it came, for the terminal to cut.
  kRelay,
};

class VtTokenizer {
 public:
  static constexpr size_t kMaxHeld = 256;

  explicit VtTokenizer(VtDialect dialect = VtDialect::kTerminal) : dialect_(dialect) {}

  // The next token, its bytes taken from the front of `input`; false once
  // `input` is used up without a token.
  bool Next(std::string_view& input, VtToken& token);
  // What is held (a sequence, a string, a character unfinished) given up:
  // call it until it returns false, and the tokenizer is in its ground
  // state. For readers that wait no longer, such as a lone ESC key's.
  bool Flush(VtToken& token);
  // Something cut off is held.
  bool pending() const { return state_ != State::kGround; }
  // Inside a sequence too long to hold, whose pieces so far have come out.
  bool overlong() const { return state_ == State::kOverlong; }

 private:
  enum class State : uint8_t {
    kGround,
    kUtf8Tail,         // a UTF-8 sequence cut off, in held_
    kEscape,
    kCsiEntry,         // after ESC [
    kCsiParams,
    kCsiIntermediates,
    kCsiMalformed,     // read to its final byte, then given up
    kCsiCut,           // past the hold: its parameters left out from here
    kOverlong,         // past kMaxHeld, read to its end in pieces
    kString,
    kStringEscape,     // an ESC in a string, at the end of the input
    kStringC2,         // a C2 in a string, at the end of the input
  };
  enum class Step : uint8_t { kToken, kMore };

  Step Ground(std::string_view& input, VtToken& token);
  Step Escape(std::string_view& input, VtToken& token);
  Step HighText(std::string_view& input, VtToken& token);
  Step Resume(std::string_view& input, VtToken& token);  // any state but the ground
  bool WholeCsi(std::string_view& input, VtToken& token);
  Step Utf8Tail(std::string_view& input, VtToken& token);
  Step Sequence(std::string_view& input, VtToken& token);
  Step SequenceByte(char c, std::string_view& input, VtToken& token);
  Step TakeParameters(std::string_view& input, VtToken& token);
  Step Overlong(std::string_view& input, VtToken& token);
  Step String(std::string_view& input, VtToken& token);
  Step StringEscape(std::string_view& input, VtToken& token);
  Step StringC2(std::string_view& input, VtToken& token);

  void Begin(State state, const char* at);
  bool Take(char c, std::string_view& input);
  void ToHeld();
  void Hold(std::string_view bytes);
  std::string_view Bytes() const;
  Step GiveUp(VtToken& token);
  Step TooLong(VtToken& token);
  void CutCsi();
  Step EndEscape(VtToken& token);
  Step EndCsi(VtToken& token);
  Step Emit(VtToken& token, VtToken::Kind kind, std::string_view bytes);
  // The first `run` bytes of `input`, taken off it.
  Step EmitRun(VtToken& token, VtToken::Kind kind, size_t run, std::string_view& input);
  Step EmitOverlong(VtToken& token, std::string_view bytes);
  Step EndString(VtToken& token, std::string_view terminator);

  VtDialect dialect_;
  State state_ = State::kGround;
  bool osc_ = false;           // the string in progress ends at BEL too
  bool overlong_csi_ = false;  // kOverlong: a CSI (else an escape sequence)
  // The sequence in progress: its bytes so far at begin_ in the input
  // (while it lies there whole), else in held_.
  const char* begin_ = nullptr;
  bool in_held_ = false;
  size_t length_ = 0;
  size_t params_at_ = 0;         // kCsi: where the parameters begin
  size_t intermediates_at_ = 0;  // kCsi: where they begin; 0 for none
  size_t utf8_length_ = 0;       // kUtf8Tail: the whole sequence's length
  std::array<char, kMaxHeld> held_{};
};

}  // namespace dialmap
