// The dialmap program: start-up, then one of the three roads.
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "app/back_end.h"
#include "app/roads.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  using namespace dialmap;
  const auto directory = CurrentDirectory();
  if (!directory) {
    std::fprintf(stderr, "dialmap: cannot read the current directory: %s\n", std::strerror(errno));
    return 1;
  }
  auto back_end = MakeBackEnd(*directory);
  Program program(back_end->platform());
  if (!StartUp(program, CommandTail(argc, argv), *directory)) return 0;
  return RunRoad(program, *back_end);
}
