/*
 * Drives mount and umount through the shell, keeping only success or failure. A refused mount
 * leaves mounted() false, and the destructor then skips umount. Fill needs a real mount, because
 * it writes until a write falls short.
 */
#include "support/tmpfs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace orvane::testing {

namespace fs = std::filesystem;

std::string Quote(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      // Closes the quote, adds an escaped one, then reopens: a'b becomes 'a'\''b'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

Tmpfs::Tmpfs(fs::path dir, int kib) : dir_(std::move(dir)) {
  fs::create_directories(dir_);
  mounted_ = Shell("mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs " + Quote(dir_));
}

Tmpfs::~Tmpfs() {
  if (!mounted_) return;
  // A busy mount refuses umount; the lazy form detaches it anyway.
  if (!Shell("umount " + Quote(dir_))) Shell("umount -l " + Quote(dir_));
}

bool Tmpfs::Remount(bool read_only) {
  return Shell(std::string("mount -o remount,") + (read_only ? "ro " : "rw ") + Quote(dir_));
}

void Tmpfs::Fill(uint64_t free_blocks) {
  const fs::path filler = dir_ / kFillerName;
  const std::size_t block = BlockSize();
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  std::vector<char> data(block, 'f');
  while (::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size())) {
  }
  ::close(fd);
  uint64_t size = fs::file_size(filler);
  // Whole blocks only: with 4096-byte blocks, a 40960-byte filler and 3 to free leave 28672.
  size -= size % block;
  size = size > free_blocks * block ? size - free_blocks * block : 0;
  fs::resize_file(filler, size);
  ASSERT_EQ(FreeBlocks(), free_blocks) << "filler of " << size << " bytes";
}

void Tmpfs::Unfill() { fs::remove(dir_ / kFillerName); }

struct statvfs Tmpfs::Stat() const {
  struct statvfs info {};
  ::statvfs(dir_.c_str(), &info);
  return info;
}

// A vector's own destruction order is unspecified; popping from the back lets a nested mount go
// before its parent.
MountedStation::~MountedStation() {
  while (!mounts.empty()) mounts.pop_back();
}

Tmpfs* MountedStation::Mount(const std::string& relative, int kib) {
  auto mount = std::make_unique<Tmpfs>(fs::path(station.Path(relative)), kib);
  if (!mount->mounted()) return nullptr;
  mounts.push_back(std::move(mount));
  return mounts.back().get();
}

}  // namespace orvane::testing
