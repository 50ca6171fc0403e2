#include "platform/entry_types.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orvane {

EntryType EntryTypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::kFile;
  if (S_ISDIR(mode)) return EntryType::kDirectory;
  if (S_ISLNK(mode)) return EntryType::kLink;
  return EntryType::kOther;
}

int EntryTypeAt(const std::string& path, EntryType* out) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    *out = EntryType::kMissing;
    return 0;
  }
  *out = EntryTypeOfMode(info.st_mode);
  return 0;
}

namespace {

// The kind a directory entry reports, or kMissing when it does not say.
EntryType EntryTypeOfDirent(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryType::kFile;
    case DT_DIR:
      return EntryType::kDirectory;
    case DT_LNK:
      return EntryType::kLink;
    case DT_UNKNOWN:
      return EntryType::kMissing;
    default:
      return EntryType::kOther;
  }
}

}  // namespace

int ListUnplainEntries(const std::string& dir, std::vector<TypedName>* out) {
  out->clear();
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return errno;
  const int fd = dirfd(stream);
  while (dirent* entry = readdir(stream)) {
    const std::string name(entry->d_name);
    if (name == "." || name == "..") continue;
    EntryType type = EntryTypeOfDirent(entry->d_type);
    if (type == EntryType::kMissing) {
      struct stat info {};
      // Gone since the listing was read: nothing is there to refuse.
      if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = EntryTypeOfMode(info.st_mode);
    }
    if (type != EntryType::kFile) out->push_back({name, type});
  }
  closedir(stream);
  std::sort(out->begin(), out->end(),
            [](const TypedName& a, const TypedName& b) { return a.name < b.name; });
  return 0;
}

}  // namespace orvane
