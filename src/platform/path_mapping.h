// The program's path texts onto absolute host paths: both separators, drive
// letters through ORVANE_DRIVE_X, '.' and '..' taken lexically as DOS takes
// them. Case is kept; finding the entry case-blind is the directory cache's
// business.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// The host directory that drive `letter` (upper case) stands for, or an
// empty text when the drive is not mapped.
using DriveLookup = std::function<std::string(char letter)>;

// The mapping of drive X: the environment variable ORVANE_DRIVE_X.
std::string DriveFromEnvironment(char letter);

struct MappedPath {
  bool ok = false;                  // false: too long, holds a NUL, unmapped drive
  std::string absolute;             // "/a/b", or "/" for the root
  bool trailing_separator = false;  // the text ended with '/' or '\'
};

// Maps `path` (at most kMaxHostPath characters) against `current_dir`, an
// absolute host path. "X:rest" is taken from the root of drive X; ".." does
// not climb above the root of a drive or of the host.
MappedPath MapPath(std::string_view path, std::string_view current_dir, const DriveLookup& drives);

// Directory part and last component of an absolute host path ("/a/b" gives
// "/a" and "b"; "/a" gives "/" and "a"; "/" gives "/" and "").
std::string_view ParentOf(std::string_view absolute);
std::string_view LastComponentOf(std::string_view absolute);
// Joins a directory and a name without doubling the root's separator.
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace orvane
