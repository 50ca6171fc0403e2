#include "platform/whole_file_create.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_mapping.h"
#include "platform/posix_calls.h"

namespace orvane {

namespace {

DosError CreateError(int err) {
  if (err == EEXIST) return kDosFileExists;
  if (err == ENOENT || err == ENOTDIR) return kDosPathNotFound;
  return DosErrorFromErrno(err, HostCall::kPath);
}

// Names the unnamed file `fd`. -1 when the host cannot link it (the caller
// then creates the file the plain way); otherwise 0 or an errno value.
int LinkUnnamed(int fd, const std::string& path) {
  // Linking by descriptor needs a privilege; the /proc name does not.
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR) return errno;
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  return -1;
}

mode_t ModeFor(FileAccess access) { return access == FileAccess::kOwnerOnly ? 0600 : 0666; }

}  // namespace

DosError CreateThenWriteFile(const std::string& path, std::string_view content, FileAccess access) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, ModeFor(access));
  if (fd < 0) return CreateError(errno);
  DosError error = WriteAll(fd, content.data(), content.size());
  if (close(fd) != 0 && error == kDosOk) error = DosErrorFromErrno(errno, HostCall::kWrite);
  // A file that does not hold its content must not stand under the name.
  if (error != kDosOk) unlink(path.c_str());
  return error;
}

DosError CreateWholeFile(const std::string& dir, const std::string& path, std::string_view content,
                         FileAccess access) {
  int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, ModeFor(access));
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) return kDosPathNotFound;
    // No unnamed files here (an older kernel, a network file system).
    return CreateThenWriteFile(path, content, access);
  }
  DosError error = WriteAll(fd, content.data(), content.size());
  if (error != kDosOk) {
    close(fd);
    return error;
  }
  int linked = LinkUnnamed(fd, path);
  close(fd);
  if (linked == -1) return CreateThenWriteFile(path, content, access);
  return linked == 0 ? kDosOk : CreateError(linked);
}

}  // namespace orvane
