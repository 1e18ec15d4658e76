/*
 * Starts Xvfb and learns its display number through a pipe, then runs xdotool against that display
 * and holds a focused window on it. An XServer must be running before a FocusedWindow can connect.
 * Each pid from StartXdotool should go to Reap once, or the ended process stays a zombie.
 */
#include "relay/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace dialmap::bench {
namespace {

// In milliseconds, for each wait on the pipe rather than for the whole start.
constexpr int kStartMs = 10000;

// Looks the program up on PATH and returns -1 when it cannot be started, which callers test as a
// pid that is not positive.
pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions,
            char** env) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env) != 0) return -1;
  return pid;
}

// The number Xvfb writes when it accepts connections, ended by a newline.
std::string ReadLine(int fd) {
  std::string line;
  pollfd readable{fd, POLLIN, 0};
  // Bytes are gathered until the newline, as the number may come in pieces. A timeout or a closed
  // pipe ends the loop too, with whatever came, so a server that fails at once gives an empty
  // string.
  while (line.find('\n') == std::string::npos && poll(&readable, 1, kStartMs) > 0) {
    char buffer[16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Puts the pipe's write end at descriptor 3 in the child, the number given to -displayfd below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  &actions, environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this copy of the write end stayed open, the read would not see the end of the pipe if
  // Xvfb died, and would wait out the timeout.
  close(fds[1]);
  const std::string number = server_ > 0 ? ReadLine(fds[0]) : "";
  close(fds[0]);
  if (number.empty()) {
    // The destructor does not run for a constructor that throws, so the server is ended here.
    Stop();
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number;
}

XServer::~XServer() { Stop(); }

void XServer::Stop() {
  // Makes a second call harmless, and covers a server that was never spawned: kill with -1 would
  // signal every process it may reach.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
  server_ = -1;
}

pid_t XServer::StartXdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The child gets a copy of the environment with DISPLAY replaced; the benchmark's own stays as
  // it was. Any inherited DISPLAY is left out, so that there is just one.
  std::vector<std::string> env_text = {"DISPLAY=" + name_};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, 8) != "DISPLAY=") env_text.emplace_back(*entry);
  }
  std::vector<char*> env;
  // Pointers are taken only once env_text is complete, because a growing vector moves its strings.
  for (std::string& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  return Spawn(argv, nullptr, env.data());
}

// Blocks until the process ends; true only for a normal exit with status 0, so a failed start (-1)
// or a death by signal gives false.
bool XServer::Reap(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool XServer::Installed() {
  return std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0;
}

FocusedWindow::FocusedWindow(const XServer& server)
    : connection_(xcb_connect(server.name().c_str(), nullptr)) {
  // xcb_connect returns an object even when it fails, so the error must be asked for and the
  // object still released.
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot connect to " + server.name());
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  // The id is chosen on the client's side, so the requests that follow can use it without waiting
  // for a reply.
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 640, 480, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(connection_, window_);
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  // A round trip: the window is mapped and focused before anyone asks.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

// The server destroys a client's windows when its connection closes, so the window needs no
// request of its own.
FocusedWindow::~FocusedWindow() { xcb_disconnect(connection_); }

}  // namespace dialmap::bench
