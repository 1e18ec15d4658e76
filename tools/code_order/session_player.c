/* Runs a program on a new 80 x 25 pty and plays a terminal that speaks
 * the kitty keyboard protocol to it, as far as the resident copy's probe
 * asks (its flags, the cursor, the focus reports' mode, the device
 * attributes); everything else the program writes is read and dropped.
 * Returns once the program has ended, with its exit status.
 *
 *   session_player PROGRAM [ARG...] */
#define _GNU_SOURCE
#include <errno.h>
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

struct Answer {
  const char *question, *reply;
};

static const struct Answer kAnswers[] = {
    {"\x1b[?u", "\x1b[?0u"},
    {"\x1b[6n", "\x1b[1;1R"},
    {"\x1b[?1004$p", "\x1b[?1004;2$y"},
    {"\x1b[c", "\x1b[?62;22c"},
};

enum { kKeep = 16 }; /* longer than any question: one cut anywhere is found */

/* Answers every question wholly inside `text`, which ends with the bytes
 * just read and begins with the last kKeep bytes before them. */
static void AnswerIn(int master, const char *text, size_t size, size_t fresh_from) {
  for (size_t i = 0; i < sizeof kAnswers / sizeof kAnswers[0]; i++) {
    const size_t length = strlen(kAnswers[i].question);
    for (const char *at = text; (at = memmem(at, size - (size_t)(at - text), kAnswers[i].question, length));
         at++) {
      if ((size_t)(at - text) + length > fresh_from) {
        const ssize_t n = write(master, kAnswers[i].reply, strlen(kAnswers[i].reply));
        (void)n; /* a program that has gone is not asking */
      }
    }
  }
}

int main(int argc, char **argv) {
  if (argc < 2) { fprintf(stderr, "usage: session_player PROGRAM [ARG...]\n"); return 2; }
  struct winsize size = {.ws_row = 25, .ws_col = 80};
  int master;
  const pid_t pid = forkpty(&master, NULL, NULL, &size);
  if (pid < 0) { perror("forkpty"); return 2; }
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  char text[kKeep + 65536];
  size_t kept = 0;
  for (;;) {
    const ssize_t n = read(master, text + kept, sizeof text - kept);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break; /* EIO: the program's side of the pty is closed */
    AnswerIn(master, text, kept + (size_t)n, kept);
    const size_t size = kept + (size_t)n;
    kept = size < kKeep ? size : kKeep;
    memmove(text, text + size - kept, kept);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
