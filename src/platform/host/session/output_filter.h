// The child's output on its way to the real terminal. The filter keeps the
// child's modes that the host must give back after the menu and that the
// shadow's emulator does not keep or does not tell (keypad and cursor-key
// modes, margins, origin, autowrap, insert, newline mode, charsets, mouse
// and focus reporting, bracketed paste, cursor style and visibility, the
// screen in use, mode 47 included), all reset by RIS and DECSTR as a
// terminal resets them.
//
// While the host keeps kitty flags of its own pushed (the hot key from the
// kitty protocol), the child's kitty keyboard sequences never reach the
// terminal, where the host's flags must stay in force: the filter keeps a stack of flags
// per screen for the child (push, pop, set, as the protocol says) and
// answers the child's query itself. Where the terminal would lose the
// host's flags (a switch to the other screen, a reset) it adds the host's
// push again; before a switch back it pops what it pushed on the screen
// being left. Without host flags (the hot key from elsewhere, the
// terminal's keys passed on as they come) the child's sequences go on to
// the terminal, which answers them or not, as it would without us.
//
// The bytes are read as the tokenizer cuts them for a relay (VtDialect::
// kRelay), and every token goes on as it came but for those above. So
// strings (OSC, DCS, APC: titles, images) stream through without being
// held, and a sequence too long to hold goes on as it comes; a control
// sequence cut between two reads is held until its end arrives, and so is
// a UTF-8 character, so that the terminal is never left inside one; a
// sequence cancelled (CAN, SUB, another ESC) or malformed goes no further,
// as a terminal would take it no further.
//
// When the host needs the terminal's focus reports itself (the X11 hot
// key), they stay on whatever the child does: after anything of the
// child's that may turn them off (its own CSI ? 1004 l, RIS, DECSTR, a
// restore of saved DEC modes) the filter turns them on again; the child's
// own choice is still kept in ChildModes::focus_reports.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap {

// Brings a terminal out of whatever string or sequence it is inside, or
// does nothing: CAN, which xterm takes to abort one, then ST, which ends a
// string in kitty, where CAN does not.
inline constexpr std::string_view kEndUnfinished = "\x18\x1b\\";

struct ChildModes {
  bool application_cursor = false;  // DECCKM (?1)
  bool application_keypad = false;  // DECKPAM / DECKPNM
  bool reverse_video = false;       // DECSCNM (?5)
  bool origin = false;              // DECOM (?6)
  bool autowrap = true;             // DECAWM (?7)
  bool insert = false;              // IRM (4)
  bool newline = false;             // LNM (20)
  bool cursor_visible = true;       // DECTCEM (?25)
  int cursor_style = -1;            // DECSCUSR's parameter; -1: none sent (the terminal's own)
  int top_margin = 0;               // DECSTBM, 1-based; 0: the whole screen
  int bottom_margin = 0;
  std::array<char, 4> charsets{'B', 'B', 'B', 'B'};  // G0-G3 designations
  int shift = 0;                    // 0 SI (G0 in GL), 1 SO (G1)
  int mouse_tracking = 0;           // 0, 9, 1000, 1001, 1002 or 1003
  int mouse_encoding = 0;           // 0, 1005, 1006 or 1015
  bool focus_reports = false;       // ?1004
  bool bracketed_paste = false;     // ?2004
  int alt_screen = 0;               // the mode that switched: 0 main, 47, 1047 or 1049
  std::array<std::vector<int>, 2> kitty_stacks;  // main, alternate; back() in force
  bool operator==(const ChildModes&) const = default;
};

class OutputFilter {
 public:
  // `host_flags`: the kitty flags the host keeps pushed on the terminal
  // (0 when it pushes none); `host_focus_reports`: the host keeps mode
  // 1004 on.
  explicit OutputFilter(int host_flags, bool host_focus_reports = false);

  // `to_terminal` gets what goes on to the terminal (and the shadow),
  // `to_child` the host's answers to the child's flags queries.
  void Feed(std::string_view bytes, std::string& to_terminal, std::string& to_child);

  const ChildModes& modes() const { return modes_; }
  // The child's kitty flags on the screen in use.
  int child_kitty_flags() const;

  // The terminal was resized: it dropped the margins (xterm, kitty).
  void Resized();
  // Before the host writes to the terminal on its own (the menu): the bytes
  // that end what the child left unfinished there (kEndUnfinished inside a
  // string or an overlong sequence, else none), or the terminal would take
  // the host's bytes into it. The child's next output then begins that
  // string again, its start kept up to kMaxResent bytes, and it comes out
  // whole, as without the host; a longer one, or an overlong sequence, is
  // dropped with the rest of it.
  std::string Interrupt();
  // The host lets the terminal go (uninstalled): from now on the child's
  // kitty sequences and focus reports are the terminal's business. The
  // bytes that put the child's flags of the screen in use in force there.
  std::string Release();

  static constexpr size_t kMaxKittyStack = 16;  // deeper pushes drop the oldest
  static constexpr size_t kMaxHeld = VtTokenizer::kMaxHeld;  // a longer sequence goes on as it comes
  static constexpr size_t kMaxResent = 8192;    // a kitty image's chunk and its keys

 private:
  // After Interrupt: what becomes of the unfinished string or sequence.
  enum class Resume { kGoOn, kResend, kDrop };
  // What DECSC keeps of the modes.
  struct Saved {
    bool origin = false;
    std::array<char, 4> charsets{'B', 'B', 'B', 'B'};
    int shift = 0;
  };
  class Output;

  void Take(const VtToken& token, Output& out);
  bool Dropped(const VtToken& token);
  void StringPiece(const VtToken& token, Output& out);
  void Escape(const VtToken& token, Output& out);
  void Csi(const VtToken& token, Output& out);
  void Kitty(char leader, std::string_view params, Output& out);
  void ModeChange(const VtToken& token, Output& out);
  void Plain(std::string_view params, std::string_view intermediates, char final_byte);
  void DecMode(int mode, bool set);
  void SwitchScreen(bool alternate, int mode);
  void HardReset(const VtToken& token, Output& out);
  void SoftReset();
  void SaveCursor() { saved_ = Saved{modes_.origin, modes_.charsets, modes_.shift}; }
  void RestoreCursor();
  std::vector<int>& kitty_stack();

  int host_flags_;
  bool host_focus_reports_;
  ChildModes modes_;
  Saved saved_;
  std::array<bool, 2> host_pushed_{};  // on the main and the alternate screen
  VtTokenizer tokenizer_{VtDialect::kRelay};
  bool in_string_ = false;
  std::string string_start_;  // of the string under way, up to kMaxResent + 1 bytes
  Resume resume_ = Resume::kGoOn;
};

// What the menu needs whatever the child left: mouse and focus reports
// off, origin mode off, margins reset, autowrap on, insert and newline
// modes off, normal video, G0 ASCII in GL, the cursor keys and the keypad
// in normal mode. Only what the child changed is sent.
std::string MenuPreamble(const ChildModes& modes);

// After the menu: the child's modes back, in the order that keeps each
// one right (margins before origin mode, both before the cursor is
// placed); each mode is set either way, whatever the menu left; focus
// reports on when the host keeps them. The cursor itself comes from the
// shadow (see shadow_restore.h).
std::string ModesRestore(const ChildModes& modes, bool host_focus_reports = false);

}  // namespace dialmap
