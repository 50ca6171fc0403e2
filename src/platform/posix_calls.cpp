#include "platform/posix_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos_case.h"
#include "platform/error_mapping.h"
#include "platform/path_mapping.h"

namespace orvane {

// The host checks the bit itself because the superuser may write anything,
// and DOS refuses anyone.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

uint8_t AttributesOf(const struct stat& info, std::string_view name) {
  uint8_t attributes = 0;
  // Every file counts as changed since the last backup: Linux keeps no such bit.
  if (S_ISDIR(info.st_mode)) {
    attributes |= kAttrDirectory;
  } else {
    attributes |= kAttrArchive;
  }
  if (IsReadOnly(info)) attributes |= kAttrReadOnly;
  if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
  return attributes;
}

// Full precision: a 2-second DOS stamp would let an edit go unnoticed.
FileStamp StampOf(const struct stat& info) {
  return {static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

DirEntry EntryOf(const struct stat& info, std::string_view name) {
  DirEntry entry;
  entry.name = std::string(name);
  entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
  entry.stamp = StampOf(info);
  entry.attributes = AttributesOf(info, name);
  entry.id = FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return entry;
}

int RenameNoReplace(const std::string& from, const std::string& to, bool is_dir) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  if (!is_dir) {
    // link() refuses an existing target atomically.
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) == 0) return 0;
      err = errno;
      unlink(to.c_str());
      return err;
    }
    err = errno;
    if (err == EEXIST || err == EXDEV || err == ENOENT || err == ENOTDIR) return err;
  }
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool UnlinkSpecialEntries(const std::string& dir, std::string_view name) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return false;
  const std::string key = DosFoldName(name);
  std::vector<std::string> matches;
  while (dirent* entry = readdir(stream)) {
    std::string_view entry_name(entry->d_name);
    if (entry_name == "." || entry_name == "..") continue;
    if (DosFoldName(entry_name) == key) matches.emplace_back(entry_name);
  }
  closedir(stream);
  bool removed = false;
  for (const std::string& match : matches) {
    const std::string path = JoinPath(dir, match);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) continue;
    if (unlink(path.c_str()) == 0) removed = true;
  }
  return removed;
}

namespace {

// Deeper than any archive's directories; a limit keeps the recursion's stack
// bounded whatever a directory holds.
constexpr int kMaxTreeDepth = 128;

// Empties the directory open as `fd` and closes it. 0 or an errno value.
int EmptyDirectoryAt(int fd, int depth) {
  // Entries of a directory that refuses writes cannot be removed.
  fchmod(fd, S_IRWXU);
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    int err = errno;
    close(fd);
    return err;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int first_error = 0;
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT && first_error == 0) first_error = errno;
      continue;
    }
    int err = 0;
    if (S_ISDIR(info.st_mode)) {
      if (depth >= kMaxTreeDepth) {
        err = ELOOP;
      } else {
        int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        err = sub < 0 ? errno : EmptyDirectoryAt(sub, depth + 1);
        if (err == 0 && unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) err = errno;
      }
    } else if (unlinkat(fd, name.c_str(), 0) != 0) {
      err = errno;
    }
    if (err != 0 && err != ENOENT && first_error == 0) first_error = err;
  }
  closedir(stream);
  return first_error;
}

}  // namespace

int RemoveDirectoryTree(const std::string& dir, const std::string& name) {
  int parent = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return errno;
  int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int err = 0;
  if (fd < 0) {
    err = errno == ELOOP ? ENOTDIR : errno;
  } else {
    err = EmptyDirectoryAt(fd, 1);
    if (err == 0 && unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) err = errno;
  }
  close(parent);
  return err;
}

DosError WriteAll(int fd, const void* buffer, std::size_t size) {
  const char* next = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = write(fd, next, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A console left non-blocking by the caller: wait until it drains.
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, -1);
        continue;
      }
      return DosErrorFromErrno(errno, HostCall::kWrite);
    }
    if (n == 0) return kDosWriteFault;  // a full disk that reports no error
    next += n;
    size -= static_cast<std::size_t>(n);
  }
  return kDosOk;
}

DosError WriteAllAt(int fd, int64_t offset, const void* buffer, std::size_t size) {
  const char* next = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = pwrite(fd, next, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, HostCall::kWrite);
    }
    if (n == 0) return kDosWriteFault;  // a full disk that reports no error
    next += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return kDosOk;
}

namespace {

LocalTime LocalTimeOf(const struct tm& local, time_t seconds) {
  LocalTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.day_of_week = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // DOS's clock never reports a leap second.
  result.second = std::min(local.tm_sec, 59);
  result.unix_seconds = static_cast<int64_t>(seconds);
  result.utc_offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
  return result;
}

}  // namespace

LocalTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // A run asks many times a second (a stamp for each log line): the local
  // time of a second is worked out once.
  thread_local time_t known_second = -1;
  thread_local struct tm known_local {};
  if (now.tv_sec != known_second) {
    localtime_r(&now.tv_sec, &known_local);
    known_second = now.tv_sec;
  }
  LocalTime result = LocalTimeOf(known_local, now.tv_sec);
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000L);
  return result;
}

LocalTime LocalTimeOfSeconds(int64_t unix_seconds) {
  const time_t seconds = static_cast<time_t>(unix_seconds);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return LocalTime{};
  return LocalTimeOf(local, seconds);
}

void SleepFor(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace orvane
