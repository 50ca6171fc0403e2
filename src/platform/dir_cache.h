// Case-blind name resolution over cached directory listings.
//
// A lookup takes the exact name when it exists, otherwise the entry that
// equals it ignoring the case of a to z (the first in byte order when several
// do). Listings are read once per directory and run, and the host reports its
// own creations, deletions and renames here so that they stay true; resolved
// directories are remembered. An entry made by another program during the run
// is still found when it has the exact name; in another case it may be missed
// until the listing is read again (after a program run, or the next run).
#pragma once

#include <sys/stat.h>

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
  // A fresh full listing of `dir`, read by a directory search.
  void Replace(const std::string& dir, const std::vector<std::string>& names);
  // Forgets everything (after a directory moved, or another program ran).
  void Clear();

  // Number of directory reads so far, for tests and benchmarks.
  int loads() const { return loads_; }

 private:
  // Upper-cased name -> the names on disk with that key, in byte order.
  using Listing = std::unordered_map<std::string, std::vector<std::string>>;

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
