// The relay benchmarks' directory: the sample data, the coloured lines,
// the scripts the sessions run and a private runtime directory (the query
// socket, dtach's and screen's sockets). Removed when the program ends.
#pragma once

#include <filesystem>
#include <string>

namespace dialmap::bench {

struct Workspace {
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // `megabytes` of the relay's lines (relay_line.h), written once.
  std::string Lines(int megabytes);
  // A shell script `name` running `body`.
  std::string Script(const std::string& name, const std::string& body);
  std::filesystem::path run() const { return dir / "run"; }

  std::filesystem::path dir;
};

// The one workspace of the program.
Workspace& Work();

}  // namespace dialmap::bench
