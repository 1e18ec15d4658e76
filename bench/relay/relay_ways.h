// The ways a session's program reaches the benchmark's terminal: straight
// on its pty, through `dialmap /R` (this build's, and any earlier builds
// that DIALMAP_BASELINE names, separated by colons, to compare builds in
// one run), and through the programs a user might run instead: dtach (a
// relay that keeps no screen), tmux and GNU screen.
#pragma once

#include <string>
#include <vector>

#include "relay/pty_player.h"

namespace dialmap::bench {

enum class Way { kDirect, kHost, kDtach, kTmux, kScreen };

struct WayInfo {
  Way way;
  std::string name;    // in the benchmarks' names
  std::string binary;  // kHost: the dialmap binary
};

// Every way that can be run here (its program installed), direct first.
const std::vector<WayInfo>& Ways();
// A shell script with `body` run as the session's program the given way,
// on a terminal of rows x cols.
PlayerOptions WayOptions(const WayInfo& way, const std::string& body, int rows, int cols);
// Ends what the ways leave running after their client: the servers of
// dtach, tmux and screen, which name the workspace's script in their
// command lines.
void EndServers();
// What the terminal sends for the key `c`: a kitty key event where the
// resident copy has pushed its flags, else the byte itself.
std::string KeyBytes(Way way, char c);

// The options every session starts from: TERM, the workspace's runtime
// directory.
PlayerOptions BaseOptions(std::vector<std::string> argv, int rows, int cols);
// `dialmap /R` running the script `shell` as its shell.
PlayerOptions ResidentOptions(const std::string& binary, const std::string& shell, int rows, int cols);

}  // namespace dialmap::bench
