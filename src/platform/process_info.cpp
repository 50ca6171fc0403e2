#include "platform/process_info.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace orvane {

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string("/");
}

namespace {

// "dir" + "/" + "name" with "." components and doubled separators dropped;
// ".." stays, since taking it away lexically could pass a symbolic link.
std::string Tidy(std::string_view path) {
  std::string result;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view part = path.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    result.push_back('/');
    result.append(part);
  }
  return result.empty() ? std::string("/") : result;
}

std::string MakeAbsolute(std::string_view path) {
  if (!path.empty() && path.front() == '/') return Tidy(path);
  return Tidy(CurrentDirectory() + "/" + std::string(path));
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindInSearchPath(std::string_view name, const char* search_path) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    return IsExecutableFile(std::string(name)) ? MakeAbsolute(name) : std::string();
  }
  // The shell finds a program the same way: the first match in PATH, an
  // empty entry meaning the current directory.
  std::string_view dirs = search_path != nullptr ? search_path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string_view dir = dirs.substr(start, end == std::string_view::npos ? end : end - start);
    std::string candidate =
        dir.empty() ? std::string(name) : std::string(dir) + "/" + std::string(name);
    if (IsExecutableFile(candidate)) return MakeAbsolute(candidate);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

std::string ProgramFilePath(const char* argv0) {
  std::string_view name = argv0 == nullptr ? std::string_view() : std::string_view(argv0);
  if (name.find('/') != std::string_view::npos) return MakeAbsolute(name);
  std::string found = FindInSearchPath(name, std::getenv("PATH"));
  if (!found.empty()) return found;
  // Started under a name that leads nowhere: the system knows the file,
  // though only with its links resolved.
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return MakeAbsolute(name);
}

uint32_t CodeOffsetFromLoadBase(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return 0;
  auto at = reinterpret_cast<uintptr_t>(address);
  auto base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  if (at < base) return 0;
  return static_cast<uint32_t>(at - base);
}

void PrepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one since the lower
    // ones are open by now.
    int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  signal(SIGPIPE, SIG_IGN);
}

int CurrentProcessId() { return static_cast<int>(getpid()); }

bool ProcessIsAlive(int pid) {
  if (pid <= 0) return false;
  // EPERM: it exists, but belongs to someone the program may not signal.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace orvane
