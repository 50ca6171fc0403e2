#include "platform/dir_cache.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_case.h"
#include "platform/path_mapping.h"

namespace orvane {

namespace {

// The exact name when the group holds it, else the first in byte order.
const std::string& PickName(const std::vector<std::string>& group, std::string_view given) {
  for (const std::string& name : group) {
    if (name == given) return name;
  }
  return group.front();
}

void InsertSorted(std::vector<std::string>* group, std::string_view name) {
  auto at = std::lower_bound(group->begin(), group->end(), name);
  if (at != group->end() && *at == name) return;
  group->insert(at, std::string(name));
}

}  // namespace

int ReadDirectoryNames(const std::string& dir, std::vector<std::string>* names) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return errno;
  while (dirent* entry = readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    names->emplace_back(name);
  }
  closedir(stream);
  return 0;
}

DirCache::DirSignature DirCache::SignatureOf(const std::string& dir) {
  DirSignature signature;
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return signature;
  signature.seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  signature.nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  signature.size = static_cast<int64_t>(info.st_size);
  signature.inode = static_cast<uint64_t>(info.st_ino);
  return signature;
}

DirCache::Listing& DirCache::Load(const std::string& dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) return found->second;
  Listing& listing = listings_[dir];
  // Taken before reading, so that a change while reading shows later.
  listing.signature = SignatureOf(dir);
  std::vector<std::string> names;
  // An unreadable directory gives an empty listing: exact names still work.
  listing.error = ReadDirectoryNames(dir, &names);
  ++loads_;
  listing.groups.reserve(names.size());
  for (std::string& name : names) {
    std::vector<std::string>& group = listing.groups[DosFoldName(name)];
    group.push_back(std::move(name));
  }
  for (auto& [key, group] : listing.groups) {
    if (group.size() > 1) std::sort(group.begin(), group.end());
  }
  return listing;
}

Resolved DirCache::ResolveIn(const std::string& dir, std::string_view name) {
  Resolved result;
  result.dir = dir;
  result.name = std::string(name);
  result.path = JoinPath(dir, name);
  if (name.empty()) {
    // The directory itself ("/" or a path that ends at a directory).
    result.path = dir;
    result.exists = ::stat(dir.c_str(), &result.info) == 0;
    return result;
  }

  const bool was_loaded = listings_.count(dir) != 0;
  if (!was_loaded) {
    // The exact name costs one stat and spares reading the directory.
    if (::stat(result.path.c_str(), &result.info) == 0) {
      result.exists = true;
      return result;
    }
  }

  for (int attempt = 0; attempt < 2; ++attempt) {
    Listing& listing = Load(dir);
    auto group = listing.groups.find(DosFoldName(name));
    if (group == listing.groups.end()) {
      if (attempt > 0 || !was_loaded) break;
      if (::stat(result.path.c_str(), &result.info) == 0) {
        // Made by someone else under its exact name. The signature stays
        // old, so that other changes of theirs still show.
        result.exists = true;
        InsertSorted(&listing.groups[DosFoldName(name)], name);
        return result;
      }
      // Someone else changed the directory since it was read: read it again.
      if (SignatureOf(dir) == listing.signature) break;
      listings_.erase(dir);
      continue;
    }
    std::string actual = PickName(group->second, name);
    std::string path = JoinPath(dir, actual);
    if (::stat(path.c_str(), &result.info) == 0) {
      result.exists = true;
      result.name = std::move(actual);
      result.path = std::move(path);
      return result;
    }
    // Removed by someone else since the listing was read: read it again.
    listings_.erase(dir);
  }
  return result;
}

bool DirCache::ResolveDir(const std::string& absolute, std::string* actual) {
  if (absolute == "/") {
    *actual = absolute;
    return true;
  }
  auto memo = resolved_dirs_.find(absolute);
  if (memo != resolved_dirs_.end()) {
    *actual = memo->second;
    return true;
  }
  struct stat info {};
  if (::stat(absolute.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    resolved_dirs_.emplace(absolute, absolute);
    *actual = absolute;
    return true;
  }
  std::string parent;
  if (!ResolveDir(std::string(ParentOf(absolute)), &parent)) return false;
  Resolved entry = ResolveIn(parent, LastComponentOf(absolute));
  if (!entry.exists || !S_ISDIR(entry.info.st_mode)) return false;
  resolved_dirs_.emplace(absolute, entry.path);
  *actual = std::move(entry.path);
  return true;
}

Resolved DirCache::Resolve(const std::string& absolute) {
  if (absolute == "/") return ResolveIn("/", "");
  std::string dir;
  if (!ResolveDir(std::string(ParentOf(absolute)), &dir)) {
    Resolved missing;
    missing.error = kDosPathNotFound;
    missing.path = absolute;
    missing.dir = std::string(ParentOf(absolute));
    missing.name = std::string(LastComponentOf(absolute));
    return missing;
  }
  return ResolveIn(dir, LastComponentOf(absolute));
}

void DirCache::Added(const std::string& dir, std::string_view name) {
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  InsertSorted(&found->second.groups[DosFoldName(name)], name);
  // The change is ours: the listing is as true as before it.
  found->second.signature = SignatureOf(dir);
}

void DirCache::Removed(const std::string& dir, std::string_view name) {
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  auto& groups = found->second.groups;
  auto group = groups.find(DosFoldName(name));
  if (group != groups.end()) {
    auto& names = group->second;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    if (names.empty()) groups.erase(group);
  }
  found->second.signature = SignatureOf(dir);
}

int DirCache::Reload(const std::string& dir) {
  listings_.erase(dir);
  return Load(dir).error;
}

std::vector<std::string> DirCache::NamesIn(const std::string& dir) const {
  std::vector<std::string> names;
  auto found = listings_.find(dir);
  if (found == listings_.end()) return names;
  for (const auto& [key, group] : found->second.groups) {
    names.insert(names.end(), group.begin(), group.end());
  }
  return names;
}

void DirCache::Clear() {
  listings_.clear();
  resolved_dirs_.clear();
}

}  // namespace orvane
