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

DirCache::Listing& DirCache::Load(const std::string& dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) return found->second;
  std::vector<std::string> names;
  // An unreadable directory gives an empty listing: exact names still work.
  ReadDirectoryNames(dir, &names);
  ++loads_;
  Listing& listing = listings_[dir];
  listing.reserve(names.size());
  for (std::string& name : names) {
    std::vector<std::string>& group = listing[DosFoldName(name)];
    group.push_back(std::move(name));
  }
  for (auto& [key, group] : listing) {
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
    auto group = listing.find(DosFoldName(name));
    if (group == listing.end() || group->second.empty()) break;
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

  if (was_loaded &&
      ::stat(result.path.c_str(), &result.info) == 0) {
    // Made by someone else under its exact name.
    result.exists = true;
    Added(dir, name);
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
  InsertSorted(&found->second[DosFoldName(name)], name);
}

void DirCache::Removed(const std::string& dir, std::string_view name) {
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  auto group = found->second.find(DosFoldName(name));
  if (group == found->second.end()) return;
  auto& names = group->second;
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  if (names.empty()) found->second.erase(group);
}

void DirCache::Replace(const std::string& dir, const std::vector<std::string>& names) {
  Listing listing;
  listing.reserve(names.size());
  for (const std::string& name : names) InsertSorted(&listing[DosFoldName(name)], name);
  listings_[dir] = std::move(listing);
}

void DirCache::Clear() {
  listings_.clear();
  resolved_dirs_.clear();
}

}  // namespace orvane
