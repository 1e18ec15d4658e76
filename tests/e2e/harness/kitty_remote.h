// kitty's remote control spoken straight to its socket, as `kitty @ --to
// unix:PATH` speaks it: one command a connection, the command as JSON in a
// DCS string (ESC P @kitty-cmd ... ESC \), the writing side shut, kitty's
// answer read to the end in the same wrapping. It spares the tests kitty's
// Python client, about a third of a second of CPU for every read of the
// screen.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dialmap::e2e {

// The data of kitty's answer to `command` with `payload` (a JSON object);
// nullopt when kitty cannot be reached, says no, or does not answer within
// `timeout`.
std::optional<std::string> KittyRemote(const std::string& socket_path, std::string_view command,
                                       std::string_view payload, std::chrono::milliseconds timeout);

// The "data" string of an answer as kitty writes it, unescaped (UTF-8);
// empty for an ok answer without data, nullopt for any other answer.
std::optional<std::string> KittyAnswerData(std::string_view answer);

}  // namespace dialmap::e2e
