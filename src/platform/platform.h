// The bundle of platform services the program runs on. A back end (the
// terminal, a pipe, a test, the resident host) fills it in; only the
// resident host has resident services.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/printer_ports.h"
#include "platform/resident_services.h"
#include "platform/video_memory.h"

namespace dialmap {

struct Platform {
  VideoMemory& video;
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  PrinterPorts& printers;
  Console& console;
  ResidentServices* resident = nullptr;
};

}  // namespace dialmap
