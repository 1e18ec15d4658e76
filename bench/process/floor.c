/* The fastest a process can be here: exec, open and read both data files
 * of the current directory, write 100 bytes, end. Built static. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static void ReadFile(const char *name, char *buffer, size_t size) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) return;
  (void)read(fd, buffer, size);
  close(fd);
}

int main(void) {
  static char prefixes[6404], cities[3248], line[100];
  ReadFile("dialmap.dat", prefixes, sizeof prefixes);
  ReadFile("dmcity.dat", cities, sizeof cities);
  memset(line, 'x', sizeof line - 1);
  line[sizeof line - 1] = '\n';
  return write(1, line, sizeof line) == (ssize_t)sizeof line ? 0 : 1;
}
