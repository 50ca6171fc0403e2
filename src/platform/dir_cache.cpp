#include "platform/dir_cache.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_case.h"
#include "platform/path_mapping.h"

namespace orvane {

namespace {

EntryKind KindOfMode(mode_t mode) {
  return S_ISDIR(mode) ? EntryKind::kDirectory : EntryKind::kFile;
}

// A link, a device or an entry the file system does not type is stat'ed
// when used, as the target decides what it is.
EntryKind KindOfDirent(unsigned char type) {
  if (type == DT_REG) return EntryKind::kFile;
  if (type == DT_DIR) return EntryKind::kDirectory;
  return EntryKind::kUnknown;
}

}  // namespace

int ReadDirectoryNames(const std::string& dir, std::vector<std::string>* names,
                       std::vector<EntryKind>* kinds) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return errno;
  while (dirent* entry = readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    names->emplace_back(name);
    if (kinds != nullptr) kinds->push_back(KindOfDirent(entry->d_type));
  }
  closedir(stream);
  return 0;
}

DirCache::Listing& DirCache::Load(const std::string& dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) return found->second;
  Listing& listing = listings_[dir];
  std::vector<std::string> names;
  std::vector<EntryKind> kinds;
  // An unreadable directory gives an empty listing: exact names still work.
  listing.error = ReadDirectoryNames(dir, &names, &kinds);
  ++loads_;
  listing.groups.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<Entry>& group = listing.groups[DosFoldName(names[i])];
    group.push_back(Entry{std::move(names[i]), kinds[i]});
  }
  for (auto& [key, group] : listing.groups) {
    if (group.size() > 1) {
      std::sort(group.begin(), group.end(),
                [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }
  }
  return listing;
}

Resolved DirCache::ResolveIn(const std::string& dir, std::string_view name, StatEntry stat,
                             MissingNames missing) {
  const bool need_info = stat == StatEntry::kAlways;
  const bool probe_misses = missing == MissingNames::kProbeDisk;
  Resolved result;
  result.dir = dir;
  result.name.assign(name);
  result.path = JoinPath(dir, name);
  auto take_stat = [&result]() {
    result.exists = true;
    result.has_info = true;
    result.kind = KindOfMode(result.info.st_mode);
  };
  if (name.empty()) {
    // The directory itself ("/" or a path that ends at a directory).
    result.path = dir;
    if (::stat(dir.c_str(), &result.info) == 0) take_stat();
    return result;
  }

  // The exact name costs one stat; before a listing is read, it spares
  // reading the directory.
  auto probe_exact = [&]() {
    if (::stat(result.path.c_str(), &result.info) != 0) return false;
    take_stat();
    return true;
  };
  // A caller whose own call refuses an existing name needs no probe for a
  // name the listing lacks.
  bool probed = !probe_misses;
  auto loaded = listings_.find(dir);
  if (loaded != listings_.end() && loaded->second.error != 0) {
    // A directory that cannot be read answers for exact names only.
    probe_exact();
    return result;
  }
  if (loaded == listings_.end() && probe_misses) {
    if (probe_exact()) return result;
    probed = true;
  }

  const std::string key = DosFoldName(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Listing& listing = attempt == 0 && loaded != listings_.end() ? loaded->second : Load(dir);
    auto group = listing.groups.find(key);
    if (group == listing.groups.end()) {
      // Made by someone else under its exact name: it joins the listing.
      // Under another case it waits for a search or the next run.
      if (!probed && probe_exact()) {
        listing.groups[key].push_back(Entry{result.name, result.kind});
        return result;
      }
      return result;
    }
    std::vector<Entry>& entries = group->second;
    Entry* pick = &entries.front();
    for (Entry& entry : entries) {
      if (entry.name == name) {
        pick = &entry;
        break;
      }
    }
    // Mostly the name is the one on disk, and the path stands as it is.
    std::string path = pick->name == name ? result.path : JoinPath(dir, pick->name);
    if (!need_info && pick->kind != EntryKind::kUnknown) {
      result.exists = true;
      result.kind = pick->kind;
      result.name = pick->name;
      result.path = std::move(path);
      return result;
    }
    if (::stat(path.c_str(), &result.info) == 0) {
      take_stat();
      pick->kind = result.kind;
      result.name = pick->name;
      result.path = std::move(path);
      return result;
    }
    // Removed by someone else since the listing was read: read it again.
    listings_.erase(dir);
  }
  return result;
}

bool DirCache::ResolveDir(const std::string& absolute, std::string* actual) {
  const std::string* found = FindDir(absolute);
  if (found == nullptr) return false;
  *actual = *found;
  return true;
}

const std::string* DirCache::FindDir(std::string_view absolute) {
  auto memo = resolved_dirs_.find(absolute);
  if (memo != resolved_dirs_.end()) return &memo->second;
  const std::string given(absolute);
  if (given == "/") return &resolved_dirs_.emplace(given, given).first->second;
  struct stat info {};
  if (::stat(given.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return &resolved_dirs_.emplace(given, given).first->second;
  }
  const std::string* parent = FindDir(ParentOf(given));
  if (parent == nullptr) return nullptr;
  Resolved entry =
      ResolveIn(*parent, LastComponentOf(given), StatEntry::kAlways, MissingNames::kProbeDisk);
  if (!entry.exists || !S_ISDIR(entry.info.st_mode)) return nullptr;
  return &resolved_dirs_.emplace(given, std::move(entry.path)).first->second;
}

Resolved DirCache::Resolve(const std::string& absolute, StatEntry stat, MissingNames missing) {
  if (absolute == "/") return ResolveIn("/", "", stat, missing);
  const std::string* dir = FindDir(ParentOf(absolute));
  if (dir == nullptr) {
    Resolved missing;
    missing.error = kDosPathNotFound;
    missing.path = absolute;
    missing.dir = std::string(ParentOf(absolute));
    missing.name = std::string(LastComponentOf(absolute));
    return missing;
  }
  return ResolveIn(*dir, LastComponentOf(absolute), stat, missing);
}

void DirCache::Added(const std::string& dir, std::string_view name, EntryKind kind) {
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  std::vector<Entry>& group = found->second.groups[DosFoldName(name)];
  auto at = std::lower_bound(group.begin(), group.end(), name,
                             [](const Entry& entry, std::string_view n) { return entry.name < n; });
  if (at != group.end() && at->name == name) {
    at->kind = kind;
    return;
  }
  group.insert(at, Entry{std::string(name), kind});
}

void DirCache::Removed(const std::string& dir, std::string_view name) {
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  auto& groups = found->second.groups;
  auto group = groups.find(DosFoldName(name));
  if (group == groups.end()) return;
  auto& entries = group->second;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [name](const Entry& entry) { return entry.name == name; }),
                entries.end());
  if (entries.empty()) groups.erase(group);
}

int DirCache::Reload(const std::string& dir) {
  listings_.erase(dir);
  return Load(dir).error;
}

void DirCache::Forget(const std::string& dir) { listings_.erase(dir); }

std::vector<std::string> DirCache::NamesIn(const std::string& dir) const {
  std::vector<std::string> names;
  auto found = listings_.find(dir);
  if (found == listings_.end()) return names;
  for (const auto& [key, group] : found->second.groups) {
    for (const Entry& entry : group) names.push_back(entry.name);
  }
  return names;
}

void DirCache::Clear() {
  listings_.clear();
  resolved_dirs_.clear();
}

}  // namespace orvane
