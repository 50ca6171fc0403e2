#include "platform/dir_cache.h"

#include <dirent.h>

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

void Resolved::Place(std::string_view in_dir, std::string_view entry_name) {
  // Made for nearly every call on the host: one allocation at most.
  path.clear();
  path.reserve(in_dir.size() + 1 + entry_name.size());
  path.append(in_dir);
  dir_size = in_dir.size();
  if (!entry_name.empty() && (path.empty() || path.back() != '/')) path.push_back('/');
  path.append(entry_name);
  name_at = path.size() - entry_name.size();
}

int ReadDirectory(const std::string& dir,
                  const std::function<void(std::string_view, EntryKind)>& visit) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return errno;
  while (dirent* entry = readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    visit(name, KindOfDirent(entry->d_type));
  }
  closedir(stream);
  return 0;
}

DirCache::Listing& DirCache::Load(const std::string& dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) return found->second;
  Listing& listing = listings_[dir];
  ++loads_;
  // An unreadable directory gives an empty listing: exact names still work.
  listing.error = ReadDirectory(
      dir, [&listing](std::string_view name, EntryKind kind) { listing.names.Add(name, kind); });
  return listing;
}

Resolved DirCache::ResolveIn(const std::string& dir, std::string_view name, StatEntry stat,
                             MissingNames missing) {
  const bool need_info = stat == StatEntry::kAlways;
  const bool probe_misses = missing == MissingNames::kProbeDisk;
  Resolved result;
  result.Place(dir, name);
  auto take_stat = [&result]() {
    result.exists = true;
    result.has_info = true;
    result.kind = KindOfMode(result.info.st_mode);
  };
  if (name.empty()) {
    // The directory itself ("/" or a path that ends at a directory).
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
  auto recent_kind = [&]() {
    for (const Recent& recent : recent_) {
      if (recent.kind != EntryKind::kUnknown && recent.path == result.path) {
        result.kind = recent.kind;
      }
    }
  };
  if (IsExact(dir)) {
    // Only the exact name counts, and a caller whose own call refuses an
    // existing name, or tells that one is missing, needs no look at all.
    if (!probe_misses) return result;
    if (stat == StatEntry::kUnlessUnlisted) {
      result.exists = true;
      recent_kind();
      return result;
    }
    if (probe_exact()) Seen(dir, result.path, result.kind);
    return result;
  }
  auto loaded = listings_.find(dir);
  if (loaded == listings_.end() && probe_misses) {
    if (stat == StatEntry::kUnlessUnlisted) {
      result.exists = true;
      recent_kind();
      return result;
    }
    if (probe_exact()) {
      Seen(dir, result.path, result.kind);
      return result;
    }
  }
  // A caller whose own call refuses an existing name needs no probe for a
  // name the listing lacks.
  bool probed = !probe_misses || loaded == listings_.end();
  if (loaded != listings_.end() && loaded->second.error != 0) {
    // A directory that cannot be read answers for exact names only.
    probe_exact();
    return result;
  }

  for (int attempt = 0; attempt < 2; ++attempt) {
    Listing& listing = attempt == 0 && loaded != listings_.end() ? loaded->second : Load(dir);
    FoldedNameTable::Pick pick = listing.names.Find(name);
    if (!pick) {
      // Made by someone else under its exact name: it joins the listing.
      // Under another case it waits for a search or the next run.
      if (!probed && probe_exact()) listing.names.Add(result.name(), result.kind);
      return result;
    }
    // Mostly the name is the one on disk, and the path stands as it is.
    const bool other_case = pick.name != name;
    auto take_name = [&]() {
      if (other_case) result.Place(dir, pick.name);
    };
    if (!need_info && *pick.kind != EntryKind::kUnknown) {
      result.exists = true;
      result.kind = *pick.kind;
      take_name();
      return result;
    }
    const std::string path = other_case ? JoinPath(dir, pick.name) : std::string();
    if (::stat(other_case ? path.c_str() : result.path.c_str(), &result.info) == 0) {
      take_stat();
      *pick.kind = result.kind;
      take_name();
      return result;
    }
    // Removed by someone else since the listing was read: read it again.
    listings_.erase(dir);
  }
  return result;
}

bool DirCache::ListedName(const std::string& dir, std::string_view name, std::string* stored) {
  FoldedNameTable::Pick pick = Load(dir).names.Find(name);
  if (!pick) return false;
  stored->assign(pick.name);
  return true;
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
  return ResolveName(ParentOf(absolute), LastComponentOf(absolute), stat, missing);
}

Resolved DirCache::ResolveName(std::string_view dir, std::string_view name, StatEntry stat,
                               MissingNames missing) {
  const std::string* found = FindDir(dir);
  if (found == nullptr) {
    Resolved no_dir;
    no_dir.error = kDosPathNotFound;
    return no_dir;
  }
  return ResolveIn(*found, name, stat, missing);
}

Resolved DirCache::ResolveName(MappedDir& dir, std::string_view name, StatEntry stat,
                               MissingNames missing) {
  if (dir.era != era_) {
    const std::string* found = FindDir(dir.mapped);
    if (found == nullptr) {
      Resolved no_dir;
      no_dir.error = kDosPathNotFound;
      return no_dir;
    }
    dir.resolved = *found;
    dir.era = era_;
  }
  return ResolveIn(dir.resolved, name, stat, missing);
}

void DirCache::ForgetRecent(std::string_view dir, std::string_view name) {
  for (Recent& recent : recent_) {
    std::string_view path(recent.path);
    if (recent.kind == EntryKind::kUnknown || path.substr(0, dir.size()) != dir) continue;
    std::string_view rest = path.substr(dir.size());
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    // A whole directory forgotten, or one entry (its name under any case).
    if (name.empty() || DosNamesEqual(rest, name)) recent = Recent{};
  }
}

void DirCache::Added(std::string_view dir, std::string_view name, EntryKind kind) {
  ForgetRecent(dir, name);
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  found->second.names.Add(name, kind);
}

void DirCache::Removed(std::string_view dir, std::string_view name) {
  ForgetRecent(dir, name);
  auto found = listings_.find(dir);
  if (found == listings_.end()) return;
  found->second.names.Remove(name);
}

int DirCache::Reload(const std::string& dir) {
  listings_.erase(dir);
  return Load(dir).error;
}

void DirCache::Forget(std::string_view dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) listings_.erase(found);
  ForgetRecent(dir, {});
}

void DirCache::TakeExactly(const std::string& dir) {
  listings_.erase(dir);
  exact_dirs_.insert(dir);
}

void DirCache::Seen(std::string_view dir, const std::string& path, EntryKind kind) {
  if (listings_.count(dir) != 0) return;
  for (const Recent& recent : recent_) {
    if (recent.path == path && recent.kind == kind) return;
  }
  // Into the place's own room: no copy made and another given back.
  recent_[next_recent_].path.assign(path);
  recent_[next_recent_].kind = kind;
  next_recent_ = (next_recent_ + 1) % kRecentCount;
}

void DirCache::Restart(const std::string& dir) {
  listings_[dir] = Listing();
  ++loads_;
}

void DirCache::ForEachName(const std::string& dir,
                           const std::function<void(std::string_view)>& visit) const {
  auto found = listings_.find(dir);
  if (found != listings_.end()) found->second.names.ForEachName(visit);
}

void DirCache::Clear() {
  ++era_;
  for (Recent& recent : recent_) recent = Recent{};
  listings_.clear();
  resolved_dirs_.clear();
}

}  // namespace orvane
