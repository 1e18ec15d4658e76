// Everything a test needs to run the program without a terminal: video
// memory, scripted keys, a fake clock, fake printers, a recording console.
#pragma once

#include "platform/headless/fake_clock.h"
#include "platform/headless/fake_printer_ports.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/recording_console.h"
#include "platform/headless/scripted_keyboard.h"
#include "platform/platform.h"

namespace dialmap {

struct HeadlessPlatform {
  VideoMemory video;
  HeadlessDisplay display;
  ScriptedKeyboard keyboard;
  FakeClock clock;
  FakePrinterPorts printers;
  RecordingConsole console;
  Platform platform{video, display, keyboard, clock, printers, console};
};

}  // namespace dialmap
