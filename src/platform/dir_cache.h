// Case-blind name resolution over cached directory listings.
//
// A lookup takes the exact name when it exists, otherwise the entry that
// equals it ignoring the case of a to z (the first in byte order when several
// do). Listings are read once per directory and run, and the host reports its
// own creations, deletions and renames here so that they stay true; resolved
// directories are remembered. An entry made by another program during the run
// is found under its exact name at once; in another case it is found when the
// directory's stamp shows the change at a lookup that misses (a change within
// the file system's clock tick may stay unseen until the next run).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host.h"

namespace orvane {

struct Resolved {
  // 0, or 3 when a directory of the path is missing.
  DosError error = kDosOk;
  bool exists = false;
  std::string dir;   // the directory's host path
  std::string name;  // the entry's name on disk, or the name as given when missing
  std::string path;  // dir joined with name
  struct stat info {};  // valid when `exists`
};

class DirCache {
 public:
  // Resolves an absolute host path ('/' separated, no '.' or '..').
  Resolved Resolve(const std::string& absolute);
  // The host path of the existing directory for `absolute`; false when there
  // is none.
  bool ResolveDir(const std::string& absolute, std::string* actual);

  // The host's own changes, so that loaded listings stay true.
  void Added(const std::string& dir, std::string_view name);
  void Removed(const std::string& dir, std::string_view name);
  // Reads the listing of `dir` afresh; 0 or the errno of opening it.
  int Reload(const std::string& dir);
  // The names of the loaded listing of `dir`, in no order (empty when none).
  std::vector<std::string> NamesIn(const std::string& dir) const;
  // Forgets everything (after a directory moved, or another program ran).
  void Clear();

  // Number of directory reads so far, for tests and benchmarks.
  int loads() const { return loads_; }

 private:
  // What tells a directory changed: its stamp, size and identity.
  struct DirSignature {
    int64_t seconds = -1;
    int64_t nanoseconds = -1;
    int64_t size = -1;
    uint64_t inode = 0;
    friend bool operator==(const DirSignature&, const DirSignature&) = default;
  };
  struct Listing {
    // Upper-cased name -> the names on disk with that key, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> groups;
    DirSignature signature;
    int error = 0;  // errno of reading it, 0 when it was read
  };

  static DirSignature SignatureOf(const std::string& dir);
  Listing& Load(const std::string& dir);
  // Resolves `name` inside the existing directory `dir`.
  Resolved ResolveIn(const std::string& dir, std::string_view name);

  std::unordered_map<std::string, Listing> listings_;
  std::unordered_map<std::string, std::string> resolved_dirs_;
  int loads_ = 0;
};

// Every name in the directory except "." and "..", unsorted. Returns 0 or
// the errno of opening it.
int ReadDirectoryNames(const std::string& dir, std::vector<std::string>* names);

}  // namespace orvane
