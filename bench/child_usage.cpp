// Runs a command and writes what it cost: "user-ms system-ms peak-KiB", the
// user and system time in milliseconds at the microseconds the kernel counts
// (GNU time prints hundredths, too coarse for a run of some tens of
// milliseconds) and the peak resident memory as GNU time gives it. Its own
// memory is small, as GNU time's, so that the peak is the command's.
//
//   child_usage <out-file> <command> [arguments...]
//
// The exit status is the command's (127 when it could not be started).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: child_usage <out-file> <command> [arguments...]\n");
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 127;
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 127;
  std::fprintf(out, "%.3f %.3f %ld\n", ms(usage.ru_utime), ms(usage.ru_stime), usage.ru_maxrss);
  std::fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
