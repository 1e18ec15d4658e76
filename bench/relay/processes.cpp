/*
 * Reads the text files the kernel keeps under /proc, with no helper program. A process may end
 * after it was listed; its file then gives no lines or text, so it adds zero memory.
 */
#include "relay/processes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dialmap::bench {

Memory& Memory::operator+=(const Memory& other) {
  rss_kb += other.rss_kb;
  pss_kb += other.pss_kb;
  return *this;
}

Memory MemoryOf(pid_t pid) {
  Memory memory;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    // From "Rss:    1234 kB", skipping the four characters of the label leaves atol the blanks,
    // which it passes over; it stops at the unit and gives 1234.
    if (line.starts_with("Rss:")) memory.rss_kb = std::atol(line.c_str() + 4);
    if (line.starts_with("Pss:")) memory.pss_kb = std::atol(line.c_str() + 4);
  }
  return memory;
}

std::vector<pid_t> ProcessesNaming(std::string_view text) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    // The kernel ends each argument with a NUL byte, so a `text` with a blank where two arguments
    // meet does not match.
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find(text) != std::string::npos) found.push_back(std::atoi(name.c_str()));
  }
  return found;
}

}  // namespace dialmap::bench
