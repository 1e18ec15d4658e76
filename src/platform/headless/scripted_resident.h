// Resident services from a script, for tests: each Sleep takes the next
// activation of the script (a hot key, or another copy's query), and puts
// the interrupted program's screen into the video memory for a hot key.
// Every call is logged as a line of text, the video memory is copied at
// every Sleep, and when the script is used up Sleep throws ScriptEnded.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/resident_services.h"
#include "platform/video_memory.h"

namespace dialmap {

class ScriptedResidentServices : public ResidentServices {
 public:
  struct ScriptEnded {};

  explicit ScriptedResidentServices(VideoMemory& video) : video_(video) {}

  // The script.
  void HotKey() { activations_.push_back(std::nullopt); }
  void Query(Registers registers) { activations_.push_back(registers); }
  void SetInterruptedScreen(const VideoMemory& screen) { interrupted_ = screen; }
  void SetMultiplexAnswer(Registers answer) { multiplex_answer_ = answer; }
  void SetHotKeyStatus(Status status) { hot_key_status_ = std::move(status); }
  void SetCanUninstall(bool can) { can_uninstall_ = can; }

  Status DefineHotKey(const HotKeyDefinition& h) override {
    Log("DefineHotKey %02X %02X %02X", h.shift_state, h.scan_code, h.ignored_shifts);
    return hot_key_status_;
  }
  Status DefineWakeUpQuery(Registers query) override {
    Log("DefineWakeUpQuery %04X %04X", query.ax, query.dx);
    return Status::Ok();
  }
  Registers CallMultiplex(Registers r) override {
    Log("CallMultiplex %04X %04X", r.ax, r.dx);
    return multiplex_answer_.value_or(r);
  }
  void TrimMemory(int32_t bytes) override { Log("TrimMemory %d", bytes); }
  Registers Sleep(Registers answer, const SwapRequest& swap) override {
    Log("Sleep %04X %04X %s", answer.ax, answer.dx, swap.swap_file_path.c_str());
    screens_at_sleep_.push_back(video_);
    if (activations_.empty()) throw ScriptEnded{};
    const std::optional<Registers> next = activations_.front();
    activations_.pop_front();
    if (next) return *next;
    video_ = interrupted_;
    return Registers{};
  }
  bool CanUninstall() override {
    Log("CanUninstall");
    return can_uninstall_;
  }
  int EndProgram() override {
    Log("EndProgram");
    return 0;
  }

  const std::vector<std::string>& log() const { return log_; }
  const std::vector<VideoMemory>& screens_at_sleep() const { return screens_at_sleep_; }

 private:
  template <typename... Args>
  void Log(const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    log_.emplace_back(line);
  }

  VideoMemory& video_;
  VideoMemory interrupted_;
  std::deque<std::optional<Registers>> activations_;
  std::optional<Registers> multiplex_answer_;
  Status hot_key_status_ = Status::Ok();
  bool can_uninstall_ = true;
  std::vector<std::string> log_;
  std::vector<VideoMemory> screens_at_sleep_;
};

}  // namespace dialmap
