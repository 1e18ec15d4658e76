// The bytes on their way into the shadow's emulator (libvterm 0.1.4),
// mended where it falls short of xterm: strings (OSC, DCS, APC, PM, SOS)
// are dropped whole, as a terminal consumes them without drawing (libvterm
// would draw an APC's body as text); a mode set or reset with several
// parameters goes in one parameter at a time (libvterm acts on the first
// alone); DECSTR, REP, mode 47, SCOSC/SCORC (CSI s, CSI u), RIS on the alternate screen
// and SGR are told to the sink, which acts on them; C1 controls written in
// UTF-8 are dropped (libvterm moves the cursor back for them), and so is an
// escape sequence with intermediates that libvterm would take for the
// start of a control sequence or a string (ESC ( [).
// libvterm 0.1.4 holds 16 parameters (sub-parameters count) and writes
// past them over its own memory: any other sequence reaches it with its
// first 16 only, which is all that any sequence it acts on reads (xterm
// reads 30, and those are no different), and one with sub-parameters not
// at all (xterm and kitty ignore it). A sequence longer than kMaxHeld
// bytes is acted on as its first kMaxHeld, the parameter cut there left out.
// Plain text goes on in runs found with memchr. A sequence or a UTF-8
// character cut between two feeds is held until its end arrives (libvterm
// loses a character cut after plain text).
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

class ShadowScanner {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    // Bytes for the emulator as they are.
    virtual void Emulate(std::string_view bytes) = 0;
    // Text between sequences (controls included), for the emulator too.
    virtual void Text(std::string_view text) { Emulate(text); }
    virtual void AltScreen47(bool on) = 0;
    // Before the emulator sees RIS.
    virtual void BeforeHardReset() = 0;
    // DECSTR, which libvterm 0.1.4 does not parse.
    virtual void SoftReset() = 0;
    // REP, which libvterm 0.1.4 repeats forever after a glyph of no width.
    virtual void Repeat(int count) = 0;
    // After the emulator saved (DECSC) or restored (DECRC) the cursor.
    virtual void CursorSaved() = 0;
    virtual void CursorRestored() = 0;
    // CSI params m, which libvterm never sees.
    virtual void Sgr(std::string_view params) = 0;
  };

  // At most this many parameters of a sequence reach the emulator.
  static constexpr int kMaxParams = 16;

  explicit ShadowScanner(Sink& sink) : sink_(sink) {}

  void Feed(std::string_view bytes);

 private:
  enum class State { kGround, kEscape, kCsi, kCsiOverlong, kString, kStringEscape };
  static constexpr size_t kMaxHeld = 256;

  size_t Ground(std::string_view bytes);
  size_t CompleteCharacter(std::string_view bytes);
  void EmulateText(std::string_view text);
  void Escape(char c);
  void Csi(char c);
  void CsiOverlong(char c);
  void String(char c);
  void EndEscape();
  void EndCsi();
  void SplitModes(std::string_view leader, std::string_view params, char final_byte);

  Sink& sink_;
  State state_ = State::kGround;
  std::string held_;
  std::string character_;  // the start of a UTF-8 character
  bool left_right_margins_ = false;  // DECLRMM: CSI s sets margins then
};

}  // namespace dialmap
