// Small tmpfs file systems mounted by a test inside its station: a full
// disk, or another file system than the inbound's. Mounting needs root with
// the right to mount; where that is missing a test reports a skip.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/station.h"

namespace orvane::testing {

inline constexpr char kNoMount[] =
    "mounting a tmpfs is not allowed here (needs root with the right to mount)";
// The file Tmpfs::Fill takes the free room with.
inline constexpr char kFillerName[] = "FILLER";

// The path in single quotes for the shell.
std::string Quote(const std::filesystem::path& path);
// Runs a shell command quietly; true when it succeeded.
bool Shell(const std::string& command);

// A tmpfs mounted on a directory for the life of the object; unmounted on
// every way out of a test, failed assertions included.
class Tmpfs {
 public:
  Tmpfs(std::filesystem::path dir, int kib);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  bool Remount(bool read_only);
  std::size_t BlockSize() const { return Stat().f_bsize; }
  uint64_t FreeBlocks() const { return Stat().f_bavail; }

  // Takes every free block into a filler file at the top of the file
  // system, then gives `free_blocks` of them back.
  void Fill(uint64_t free_blocks);
  void Unfill();

 private:
  struct statvfs Stat() const;
  std::filesystem::path dir_;
  bool mounted_ = false;
};

// A station with file systems mounted inside it: they are unmounted, the
// last mounted first, before the station's directory is removed.
struct MountedStation {
  Station station;
  std::vector<std::unique_ptr<Tmpfs>> mounts;

  ~MountedStation();
  // Null when mounting is not allowed.
  Tmpfs* Mount(const std::string& relative, int kib = 256);
};

}  // namespace orvane::testing
