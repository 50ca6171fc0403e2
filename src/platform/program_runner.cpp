#include "platform/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/error_mapping.h"

extern char** environ;

namespace orvane {

namespace {

// Owns the spawn attributes and file actions so every path frees them.
class SpawnSetup {
 public:
  SpawnSetup() {
    attr_ok_ = posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attr_ok_) posix_spawnattr_destroy(&attr_);
    if (actions_ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0 or an errno value.
  int Prepare(const std::string& working_dir) {
    if (!attr_ok_ || !actions_ok_) return ENOMEM;
    // The child gets a group of its own so that a timeout kills whatever it
    // started as well; SIGPIPE, ignored here, is the default again there.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // A writer past the file size limit ends there, whatever the caller
    // of the program had set for the signal.
    sigaddset(&defaults, SIGXFSZ);
    int err = posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (err == 0) err = posix_spawnattr_setpgroup(&attr_, 0);
    if (err == 0) err = posix_spawnattr_setsigmask(&attr_, &none);
    if (err == 0) err = posix_spawnattr_setsigdefault(&attr_, &defaults);
    // Nothing the child writes may reach the screen.
    if (err == 0) err = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (err == 0) err = posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    if (err == 0) err = posix_spawn_file_actions_adddup2(&actions_, 1, 2);
    if (err == 0) err = posix_spawn_file_actions_addchdir_np(&actions_, working_dir.c_str());
    return err;
  }

  posix_spawnattr_t* attr() { return &attr_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
  bool attr_ok_ = false;
  bool actions_ok_ = false;
};

// Waits for the child; true when it ended before the deadline.
bool WaitWithDeadline(pid_t pid, int timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  // A pidfd lets poll() sleep until the child ends; without one, wait in
  // short naps.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = false;
  for (;;) {
    int status = 0;
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno == ECHILD)) {
      ended = true;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    int nap = static_cast<int>(std::min<long long>(left.count(), pidfd >= 0 ? 1000 : 10));
    if (pidfd >= 0) {
      pollfd watch{pidfd, POLLIN, 0};
      poll(&watch, 1, nap);
    } else {
      timespec pause{0, static_cast<long>(nap) * 1000000L};
      nanosleep(&pause, nullptr);
    }
  }
  if (pidfd >= 0) close(pidfd);
  return ended;
}

// Lowers the process's own file size limit for as long as it lives: a child
// inherits the limit at its start, and posix_spawn has no attribute for it.
// The process writes nothing in between; it has one thread.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(int64_t max_size) {
    if (max_size <= 0 || getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(max_size);
    if (saved_.rlim_cur != RLIM_INFINITY && saved_.rlim_cur <= wanted) return;
    rlimit lowered = saved_;
    lowered.rlim_cur = wanted;
    lowered_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    if (lowered_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool lowered_ = false;
};

}  // namespace

DosError RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_dir, int timeout_seconds,
                         int64_t max_file_size) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  int err = setup.Prepare(working_dir);
  if (err != 0) return DosErrorFromErrno(err, HostCall::kSpawn);
  pid_t pid = -1;
  {
    FileSizeLimit limit(max_file_size);
    err = posix_spawn(&pid, program.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
  }
  if (err != 0) {
    // A working directory that vanished is "path not found", not a missing program.
    if (err == ENOENT && access(working_dir.c_str(), F_OK) != 0) return kDosPathNotFound;
    return DosErrorFromErrno(err, HostCall::kSpawn);
  }

  if (timeout_seconds > 0) {
    if (!WaitWithDeadline(pid, timeout_seconds)) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    } else {
      return kDosOk;
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return kDosOk;
}

}  // namespace orvane
