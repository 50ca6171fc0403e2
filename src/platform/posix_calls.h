// Stateless POSIX calls with DOS meanings that PosixHost is built from.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// Every write permission bit, cleared when a file becomes read-only.
inline constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// DOS's read-only bit: the owner's write permission is cleared.
bool IsReadOnly(const struct stat& info);
// The DOS attributes of an entry with this stat and name.
uint8_t AttributesOf(const struct stat& info, std::string_view name);
// The entry's modification time at full precision.
FileStamp StampOf(const struct stat& info);
// The entry as a search or a stat reports it.
DirEntry EntryOf(const struct stat& info, std::string_view name);

// rename(2) that refuses an existing target (EEXIST), also on file systems
// without RENAME_NOREPLACE. 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to, bool is_dir);

// Unlinks each entry of the directory `dir` whose name equals `name`
// case-blind and that is neither a plain file nor a directory, links not
// followed. True when one was removed.
bool UnlinkSpecialEntries(const std::string& dir, std::string_view name);

// Removes the directory `name` of the host directory `dir` with everything
// below it, links removed and not followed, directories made writable on the
// way down. 0 or the errno value of the first failure (ENOTDIR when `name`
// is no directory of its own, ELOOP for nesting deeper than the program
// follows).
int RemoveDirectoryTree(const std::string& dir, const std::string& name);

// Writes every byte to `fd`, through interruptions and a non-blocking
// descriptor. 0, 101 for a short write, or the mapped error.
DosError WriteAll(int fd, const void* buffer, std::size_t size);
// As WriteAll, at an absolute offset (pwrite), leaving the file's position.
DosError WriteAllAt(int fd, int64_t offset, const void* buffer, std::size_t size);

// The local clock with hundredths of a second.
LocalTime LocalNow();
// The local time at a moment given in seconds since 1970-01-01 UTC.
LocalTime LocalTimeOfSeconds(int64_t unix_seconds);
// Sleeps the whole time, also when a signal interrupts.
void SleepFor(int milliseconds);

}  // namespace orvane
