// Case-blind name resolution over cached directory listings.
//
// A lookup takes the exact name when it exists, otherwise the entry that
// equals it ignoring the case of a to z (the first in byte order when several
// do). A directory's listing is read at its first lookup that misses the
// exact name (or at a search), once per run, and the host reports its own
// creations, deletions and renames here so that it stays true; the directory
// itself is not asked again whether it changed. An entry that another
// program makes during the run is found under its exact name at once; under
// another case, by a search of its directory, after a program the host ran,
// or by the next run. An entry removed behind the host's back shows as soon
// as it is used.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/folded_name_table.h"
#include "platform/host.h"

namespace orvane {

struct Resolved {
  // 0, or 3 when a directory of the path is missing (and the rest is empty).
  DosError error = kDosOk;
  bool exists = false;
  // `info` was filled by a stat of the entry just now. Without it only
  // `kind` is known, from the listing.
  bool has_info = false;
  EntryKind kind = EntryKind::kUnknown;
  // The directory's host path joined with the entry's name on disk, or the
  // name as given when missing; the directory alone for the directory
  // itself. The directory and the name are parts of it: one string made
  // for each lookup, not three.
  std::string path;
  std::size_t dir_size = 0;
  std::size_t name_at = 0;
  struct stat info {};  // valid when `has_info`

  std::string_view dir() const { return std::string_view(path).substr(0, dir_size); }
  std::string_view name() const { return std::string_view(path).substr(name_at); }
  // Makes `path` of `dir` and `name` (empty for the directory itself).
  void Place(std::string_view dir, std::string_view name);
};

// A directory a caller names again and again: the host path it maps to, and
// the directory the cache resolved that to, which holds while the cache
// keeps what it resolved.
struct MappedDir {
  std::string mapped;
  std::string resolved;
  uint64_t era = 0;  // the cache's era when `resolved` was taken; 0 before
};

// Whether a resolved entry is always stat'ed (has_info), or only when its
// listing does not tell its kind.
// With kUnlessUnlisted, a name in a directory whose listing is not loaded
// is taken as existing without a look (with its kind when a look a moment
// ago found it): for callers whose own call on the name tells (an open that
// checks the handle, a rename), and that resolve again when it finds
// nothing.
enum class StatEntry { kAlways, kWhenKindUnknown, kUnlessUnlisted };
// Whether a name the listing lacks is looked for on the disk, or missing
// without a look: for callers whose own call refuses an existing name (an
// exclusive create, a rename that replaces nothing).
enum class MissingNames { kProbeDisk, kTrustListing };

class DirCache {
 public:
  // Resolves an absolute host path ('/' separated, no '.' or '..').
  Resolved Resolve(const std::string& absolute, StatEntry stat = StatEntry::kAlways,
                   MissingNames missing = MissingNames::kProbeDisk);
  // Resolve of `name` (a plain name) in the absolute host path `dir`, for a
  // caller that has the two apart.
  Resolved ResolveName(std::string_view dir, std::string_view name, StatEntry stat,
                       MissingNames missing);
  // ResolveName in `dir.mapped`, which resolves the directory once for each
  // Clear rather than once for each name.
  Resolved ResolveName(MappedDir& dir, std::string_view name, StatEntry stat, MissingNames missing);
  // The host path of the existing directory for `absolute`; false when there
  // is none.
  bool ResolveDir(const std::string& absolute, std::string* actual);

  // The host's own changes, so that loaded listings stay true.
  void Added(std::string_view dir, std::string_view name, EntryKind kind);
  void Removed(std::string_view dir, std::string_view name);
  // Reads the listing of `dir` afresh; 0 or the errno of opening it.
  int Reload(const std::string& dir);
  // Drops the listing of `dir`, which proved untrue; the next lookup that
  // misses reads it again.
  void Forget(std::string_view dir);
  // Calls `visit` with each name of the loaded listing of `dir`, in no
  // order (none when no listing is loaded).
  void ForEachName(const std::string& dir,
                   const std::function<void(std::string_view)>& visit) const;
  // Starts the listing of `dir` anew and empty, for a caller that reads the
  // directory and reports each entry through Added.
  void Restart(const std::string& dir);
  // The host found the entry `path` (in `dir`) to be of `kind` on a handle
  // it opened: a later lookup that takes kUnlessUnlisted knows its kind.
  void Seen(std::string_view dir, const std::string& path, EntryKind kind);
  // The name on disk of the entry of `dir` that `name` matches case-blind, by
  // the listing, which is read when not loaded; false when
  // none does. Dead links and other entries no stat reaches count too.
  bool ListedName(const std::string& dir, std::string_view name, std::string* stored);
  // From now on names in `dir` are taken exactly, and no listing of it is
  // loaded (Host::TakeNamesExactly). Kept through Clear: it is what the
  // directory holds, not what was seen of it.
  void TakeExactly(const std::string& dir);
  bool IsExact(const std::string& dir) const { return exact_dirs_.count(dir) != 0; }
  // Whether a listing of `dir` is loaded.
  bool HasListing(const std::string& dir) const { return listings_.count(dir) != 0; }
  // Forgets everything (after a directory moved, or another program ran).
  void Clear();

  // Number of directory reads so far, for tests and benchmarks.
  int loads() const { return loads_; }

 private:
  struct Listing {
    FoldedNameTable names;
    int error = 0;  // errno of reading it, 0 when it was read
  };

  // Paths are looked up as views, without a copy per lookup.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const noexcept {
      return std::hash<std::string_view>{}(path);
    }
  };

  Listing& Load(const std::string& dir);
  // The host path of the existing directory for `absolute`, held by the
  // memo of resolved directories; null when there is none.
  const std::string* FindDir(std::string_view absolute);
  // Resolves `name` inside the existing directory `dir`.
  Resolved ResolveIn(const std::string& dir, std::string_view name, StatEntry stat,
                     MissingNames missing);

  std::unordered_map<std::string, Listing, PathHash, std::equal_to<>> listings_;
  std::unordered_map<std::string, std::string, PathHash, std::equal_to<>> resolved_dirs_;
  std::unordered_set<std::string> exact_dirs_;
  // The last entries found by their exact name in directories without a
  // listing, with their kinds: the next calls on the same file (opened,
  // then moved) need no look of their own. Kept true like the listings.
  struct Recent {
    std::string path;
    EntryKind kind = EntryKind::kUnknown;
  };
  static constexpr std::size_t kRecentCount = 4;
  Recent recent_[kRecentCount];
  std::size_t next_recent_ = 0;
  void ForgetRecent(std::string_view dir, std::string_view name);
  int loads_ = 0;
  // One more at each Clear, which drops the directories resolved.
  uint64_t era_ = 1;
};

// Calls `visit` with every name in the directory except "." and "..",
// unsorted, and its kind as the directory reports it. Returns 0 or the
// errno of opening it.
int ReadDirectory(const std::string& dir,
                  const std::function<void(std::string_view, EntryKind)>& visit);

}  // namespace orvane
