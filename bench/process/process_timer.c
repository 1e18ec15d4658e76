/* Whole-process timing of several commands in one interleaved run: round
 * after round every command runs once, so that a change in the machine's
 * load meets all of them alike. Standard input is /dev/null unless a
 * command names a file with "<path" before its program; standard output
 * is /dev/null. Prints, per command, the median wall time, its ratio to
 * the first command (the floor) and the peak resident memory; with
 * --items N also N divided by the median, items per second.
 *
 *   process_timer RUNS [--items N] 'label|[<input] program arg...' ...
 *
 * Arguments are split on blanks; the program is looked up on PATH.
 *
 * Peak memory is the program's own high-water mark (VmHWM) read when it
 * is about to exit, in one more run under ptrace: the rusage figure of a
 * child also counts the memory of its parent at the moment of exec. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { kMaxCommands = 16, kMaxArgs = 256 };

struct Command {
  const char *label;
  const char *input;
  char *argv[kMaxArgs + 1];
  double *times;
  long peak_kb;
  int failures;
};

static void Parse(char *setup, struct Command *c) {
  char *bar = strchr(setup, '|');
  c->label = setup;
  c->input = "/dev/null";
  *bar = '\0';
  int n = 0;
  for (char *word = strtok(bar + 1, " "); word && n < kMaxArgs; word = strtok(NULL, " ")) {
    if (n == 0 && word[0] == '<') {
      c->input = word + 1;
    } else {
      c->argv[n++] = word;
    }
  }
  c->argv[n] = NULL;
}

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static void RunOnce(struct Command *c, int run) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, c->input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid;
  int status = 0;
  struct rusage usage;
  if (posix_spawnp(&pid, c->argv[0], &actions, NULL, c->argv, environ) != 0 ||
      wait4(pid, &status, 0, &usage) != pid) {
    perror(c->argv[0]);
    exit(2);
  }
  c->times[run] = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) c->failures++;
  (void)usage;
  posix_spawn_file_actions_destroy(&actions);
}

static long HighWaterKb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *status = fopen(path, "r");
  long kb = -1;
  while (status && fgets(line, sizeof line, status)) {
    if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
  }
  if (status) fclose(status);
  return kb;
}

static void Redirect(int fd, const char *path, int flags) {
  const int opened = open(path, flags);
  if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
  close(opened);
}

/* One run stopped at its exit, to read how much memory it held at most. */
static void MeasurePeak(struct Command *c) {
  const pid_t pid = fork();
  if (pid == 0) {
    Redirect(0, c->input, O_RDONLY);
    Redirect(1, "/dev/null", O_WRONLY);
    Redirect(2, "/dev/null", O_WRONLY);
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execvp(c->argv[0], c->argv);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0); /* stopped at the exec */
  ptrace(PTRACE_SETOPTIONS, pid, NULL, (void *)PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, pid, NULL, NULL);
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    const int event = status >> 16;
    if (event == PTRACE_EVENT_EXIT) c->peak_kb = HighWaterKb(pid);
    /* Signals other than the exit event go on to the program. */
    const int signal = event == 0 && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
    ptrace(PTRACE_CONT, pid, NULL, (void *)(long)signal);
  }
}

static int Compare(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double Median(double *times, int runs) {
  qsort(times, runs, sizeof *times, Compare);
  return runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
}

int main(int argc, char **argv) {
  const int items_given = argc > 3 && strcmp(argv[2], "--items") == 0;
  const int first = items_given ? 4 : 2;
  if (argc <= first || argc - first > kMaxCommands) {
    fprintf(stderr, "usage: process_timer RUNS [--items N] 'label|[<input] program arg...' ...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const double items = items_given ? atof(argv[3]) : 0;
  const int count = argc - first;
  struct Command commands[kMaxCommands] = {0};
  for (int i = 0; i < count; ++i) {
    Parse(argv[i + first], &commands[i]);
    commands[i].times = calloc(runs, sizeof(double));
    RunOnce(&commands[i], 0); /* warm-up: caches, page cache */
  }
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < count; ++i) RunOnce(&commands[i], run);
  }
  for (int i = 0; i < count; ++i) MeasurePeak(&commands[i]);
  double first_ms = 0;
  printf("| command | median |%s × first | peak memory |\n|---|---|%s---|---|\n",
         items_given ? " per second |" : "", items_given ? "---|" : "");
  for (int i = 0; i < count; ++i) {
    const double ms = Median(commands[i].times, runs) * 1000;
    if (i == 0) first_ms = ms;
    printf("| %s | %.2f ms |", commands[i].label, ms);
    if (items_given) printf(" %.0f |", items / (ms / 1000));
    printf(" %.2f× | %.1f MB |%s\n", ms / first_ms, commands[i].peak_kb / 1024.0,
           commands[i].failures ? " (some runs failed)" : "");
  }
  return 0;
}
