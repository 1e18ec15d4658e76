/* Runs a program one instruction at a time under ptrace, every thread of
 * it, and prints, in the order they first run, the addresses of its own
 * instructions as offsets into its executable (the link addresses of a
 * PIE), one hex number a line. Processes it forks are not followed.
 * Standard output and error of the program go to /dev/null, unless the
 * offsets go to a file (-o): then the program keeps its terminal. Its
 * exit status is ours.
 *
 *   step_trace PROGRAM [ARG...] > offsets
 *   step_trace -o OFFSETS PROGRAM [ARG...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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

static pid_t Start(char **argv, int keep_terminal) {
  const pid_t pid = fork();
  if (pid < 0) { perror("fork"); exit(2); }
  if (pid == 0) {
    if (!keep_terminal) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    fprintf(stderr, "step_trace: %s did not start\n", argv[0]);
    exit(2);
  }
  /* Threads are traced from their first instruction; the tracee dies
   * with us. */
  ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)(PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
  return pid;
}

/* The threads seen so far: a thread's first stop, a SIGSTOP, is its
 * start under the trace, not a signal to pass on. */
static pid_t seen_threads[4096];
static int seen_count;

/* True the first time `tid` stops; it is remembered from then on. */
static int FirstStop(pid_t tid) {
  for (int i = 0; i < seen_count; i++)
    if (seen_threads[i] == tid) return 0;
  if (seen_count < (int)(sizeof seen_threads / sizeof seen_threads[0])) seen_threads[seen_count++] = tid;
  return 1;
}

/* The signal a stop passes on when the thread is stepped again: none for
 * a step's trap, a clone's event or a new thread's first stop. */
static int SignalToPass(pid_t tid, int status) {
  const int signal = WSTOPSIG(status);
  if (signal == SIGTRAP) return 0;
  if (FirstStop(tid) && signal == SIGSTOP) return 0;
  return signal;
}

static void Record(pid_t tid, struct Image image, unsigned char *seen, FILE *out) {
  struct user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, tid, NULL, &regs) != 0) return;
  if (regs.rip < image.base || regs.rip >= image.end) return;
  const uintptr_t offset = regs.rip - image.base;
  if (!seen[offset]) {
    seen[offset] = 1;
    fprintf(out, "%lx\n", (unsigned long)offset);
  }
}

int main(int argc, char **argv) {
  FILE *out = stdout;
  int first = 1;
  if (argc > 3 && strcmp(argv[1], "-o") == 0) {
    out = fopen(argv[2], "w");
    if (!out) { perror(argv[2]); return 2; }
    first = 3;
  }
  if (argc <= first) { fprintf(stderr, "usage: step_trace [-o OFFSETS] PROGRAM [ARG...]\n"); return 2; }
  const pid_t pid = Start(argv + first, out != stdout);
  const struct Image image = FindImage(pid);
  unsigned char *seen = calloc(image.end - image.base, 1);
  FirstStop(pid);
  int status = 0;
  pid_t tid = pid;
  int signal_to_pass = 0;
  for (;;) {
    ptrace(PTRACE_SINGLESTEP, tid, NULL, (void *)(intptr_t)signal_to_pass);
    do {
      tid = waitpid(-1, &status, __WALL);
      if (tid < 0 || (tid == pid && !WIFSTOPPED(status))) goto done;
    } while (!WIFSTOPPED(status));  /* another thread ended */
    signal_to_pass = SignalToPass(tid, status);
    Record(tid, image, seen, out);
  }
done:
  free(seen);
  if (out != stdout) fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
