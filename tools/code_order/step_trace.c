/* Runs a program one instruction at a time under ptrace and prints, in
 * the order they first run, the addresses of its own instructions as
 * offsets into its executable (the link addresses of a PIE), one hex
 * number a line. Standard output and error of the program go to
 * /dev/null; its exit status is ours.
 *
 *   step_trace PROGRAM [ARG...] > offsets */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

struct Image {
  uintptr_t base, end;
};

/* The span the executable's file is mapped over, from the first mapping
 * of that file to the end of its last. */
static struct Image FindImage(pid_t pid) {
  char path[64], exe[PATH_MAX], line[PATH_MAX + 128];
  snprintf(path, sizeof path, "/proc/%d/exe", (int)pid);
  const ssize_t n = readlink(path, exe, sizeof exe - 1);
  if (n < 0) { perror(path); exit(2); }
  exe[n] = '\0';
  snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
  FILE *maps = fopen(path, "r");
  if (!maps) { perror(path); exit(2); }
  struct Image image = {0, 0};
  while (fgets(line, sizeof line, maps)) {
    uintptr_t from, to;
    char *name = strchr(line, '/');
    if (!name || sscanf(line, "%lx-%lx", &from, &to) != 2) continue;
    name[strcspn(name, "\n")] = '\0';
    if (strcmp(name, exe) != 0) continue;
    if (!image.base) image.base = from;
    image.end = to;
  }
  fclose(maps);
  if (!image.base) { fprintf(stderr, "step_trace: %s is not mapped\n", exe); exit(2); }
  return image;
}

static pid_t Start(char **argv) {
  const pid_t pid = fork();
  if (pid < 0) { perror("fork"); exit(2); }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    fprintf(stderr, "step_trace: %s did not start\n", argv[0]);
    exit(2);
  }
  return pid;
}

int main(int argc, char **argv) {
  if (argc < 2) { fprintf(stderr, "usage: step_trace PROGRAM [ARG...]\n"); return 2; }
  const pid_t pid = Start(argv + 1);
  const struct Image image = FindImage(pid);
  unsigned char *seen = calloc(image.end - image.base, 1);
  int signal_to_pass = 0, status = 0;
  for (;;) {
    if (ptrace(PTRACE_SINGLESTEP, pid, NULL, (void *)(intptr_t)signal_to_pass) != 0) break;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
    signal_to_pass = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
    struct user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, NULL, &regs) != 0) break;
    if (regs.rip < image.base || regs.rip >= image.end) continue;
    const uintptr_t offset = regs.rip - image.base;
    if (!seen[offset]) {
      seen[offset] = 1;
      printf("%lx\n", (unsigned long)offset);
    }
  }
  free(seen);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
