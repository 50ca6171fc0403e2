#include "util/files.h"

#include <algorithm>
#include <vector>

#include "util/console.h"
#include "util/error_text.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

bool HasWildcard(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsPathSeparator(path[i])) start = i + 1;
  }
  return path.find_first_of("*?", start) != std::string_view::npos;
}

// The entry for `path`, through a search when its name holds wildcards.
bool FirstEntry(Host& host, std::string_view path, DirEntry* entry) {
  if (HasWildcard(path)) {
    std::vector<DirEntry> found;
    // A search that succeeds without entries is a miss as well, which keeps front() off an empty
    // vector. Among several matches the first in the search's order is taken.
    if (host.FindFiles(path, kAttrAll, &found) != kDosOk || found.empty()) return false;
    *entry = found.front();
    return true;
  }
  return host.Stat(path, entry) == kDosOk;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDirectoryPart(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return c == ':' || c == '\\' || c == '/'; });
}

void AddBackslash(std::string& path) {
  if (!path.empty() && IsPathSeparator(path.back())) return;
  path.push_back(kPathSeparator);
}

void StripBackslash(std::string& path) {
  if (!path.empty() && IsPathSeparator(path.back())) path.pop_back();
}

std::string WithoutTrailingSeparator(std::string_view path) {
  std::string plain(path);
  if (plain.size() > 1) StripBackslash(plain);
  return plain;
}

bool DirExists(Host& host, std::string_view path) {
  bool is_directory = false;
  return host.Probe(WithoutTrailingSeparator(path), &is_directory) == kDosOk && is_directory;
}

bool FileExists(Host& host, std::string_view path) {
  // Starts as true, so a file is reported only once Probe has cleared the flag.
  bool is_directory = true;
  return host.Probe(path, &is_directory) == kDosOk && !is_directory;
}

bool EntryExists(Host& host, std::string_view path) {
  bool is_directory = false;
  return host.Probe(path, &is_directory) == kDosOk;
}

namespace {

// MakeDirTree: 0, or the error of the level that could not be made, which
// `failed` names then.
DosError MakeLevels(Host& host, std::string_view path, std::string* failed) {
  // A drive letter names a mapped directory; a drive whose directory is not
  // there does not exist, and nothing is created for it.
  if (path.size() >= 2 && path[1] == ':') {
    std::string root(path.substr(0, 2));
    root.push_back(kPathSeparator);
    if (!DirExists(host, root)) {
      *failed = root;
      return kDosPathNotFound;
    }
  }
  std::string full = host.AbsolutePath(path);
  if (full.empty()) {
    *failed = std::string(path);
    return kDosPathNotFound;
  }
  AddBackslash(full);
  std::size_t next = 1;  // past the root separator
  while (next < full.size()) {
    std::size_t end = full.find('/', next);
    if (end == std::string::npos) end = full.size();
    std::string level = full.substr(0, end);
    if (end > next && !DirExists(host, level)) {
      DosError error = host.MakeDir(level);
      if (error != kDosOk) {
        *failed = std::move(level);
        return error;
      }
    }
    next = end + 1;
  }
  return kDosOk;
}

}  // namespace

bool MakeDirTree(Host& host, std::string_view path) {
  std::string failed;
  return MakeLevels(host, path, &failed) == kDosOk;
}

std::string MakeDirTreeOrReason(Host& host, std::string_view path) {
  std::string failed;
  const DosError error = MakeLevels(host, path, &failed);
  if (error == kDosOk) return {};
  if (FileExists(host, failed)) return failed + " is a file";
  return ErrorMessage(error);
}

bool EraseFile(Host& host, std::string_view path) { return host.Delete(path) == kDosOk; }

bool EraseRegularFile(Host& host, std::string_view path) {
  EntryType type = EntryType::kMissing;
  if (host.EntryTypeOf(path, &type) != kDosOk || type != EntryType::kFile) return false;
  return EraseFile(host, path);
}

bool ForceDelete(Host& host, std::string_view path) {
  // Mostly there is nothing to delete, or nothing in the way: the bit is
  // cleared only when the delete was refused.
  DosError error = host.Delete(path);
  // Any other error is final; only a refusal is worth a second try with the read-only bit cleared.
  if (error != kDosAccessDenied) return error == kDosOk;
  if (host.SetReadOnly(path, false) != kDosOk) return false;
  return host.Delete(path) == kDosOk;
}

bool RenameFile(Host& host, std::string_view from, std::string_view to) {
  // Goes no further when the target is on another file system; MoveFile is the routine that copies
  // in that case.
  return host.Rename(from, to) == kDosOk;
}

// The -1 tells a missing entry from an empty file, whose size is 0.
int64_t FileSizeOf(Host& host, std::string_view path) {
  DirEntry entry;
  return FirstEntry(host, path, &entry) ? entry.size : -1;
}

FileStamp FileTimeOf(Host& host, std::string_view path) {
  DirEntry entry;
  return FirstEntry(host, path, &entry) ? entry.stamp : FileStamp{};
}

void CreateEmptyFile(Host& host, std::string_view path) {
  ScopedFile file(host);
  file.Open(path, OpenMode::kCreate);
}

// Builds the result from left to right, so that each component is looked up below the parents
// already spelled as stored. With "files" on disk, "FILES/NEWAREA" first becomes "files", then
// "files/NEWAREA" is asked for and the new name stays as written.
std::string OnDiskPath(Host& host, std::string_view path) {
  if (host.HostPath(path).empty()) return std::string(path);
  const bool drive = path.size() >= 2 && path[1] == ':';
  std::string result(path.substr(0, drive ? 2 : 0));
  std::size_t i = result.size();
  // A leading separator is kept apart from those between components, so "C:/X" stays rooted and
  // "C:X" stays relative to its drive.
  if (i < path.size() && IsPathSeparator(path[i])) result.push_back(kPathSeparator);
  bool first = true;
  while (i < path.size()) {
    while (i < path.size() && IsPathSeparator(path[i])) ++i;
    const std::size_t start = i;
    while (i < path.size() && !IsPathSeparator(path[i])) ++i;
    const std::string_view part = path.substr(start, i - start);
    if (part.empty()) break;
    if (!first) result.push_back(kPathSeparator);
    first = false;
    // "." and ".." are the sysop's way of writing the path; every other
    // component is looked up as the host stores it below what came before.
    std::string spelled(part);
    if (part != "." && part != "..") {
      const std::string stored = host.HostPath(result + spelled);
      const std::size_t cut = stored.find_last_of('/');
      const std::string_view last = cut == std::string::npos
                                        ? std::string_view(stored)
                                        : std::string_view(stored).substr(cut + 1);
      // The stored name is taken only when it differs from the written one in nothing but case; if
      // the host's path ends in some other name, the written spelling stands.
      if (UpCaseCopy(last) == UpCaseCopy(spelled)) spelled = std::string(last);
    }
    result.append(spelled);
  }
  // Without a component, as for "/", the separator was already added above and must not be
  // doubled.
  if (!first && IsPathSeparator(path.back())) result.push_back(kPathSeparator);
  return result;
}

std::string ExpandPath(Host& host, std::string_view path) {
  std::string full = host.AbsolutePath(path.empty() ? std::string_view(".") : path);
  UpCaseInPlace(full);
  return full;
}

std::string DirOfExpanded(Host& host, std::string_view path) {
  std::string full = ExpandPath(host, path);
  // The cut goes by text: "/IN/A.ZIP" gives "/IN/", whether or not the last component is a
  // directory.
  std::size_t cut = full.find_last_of('/');
  if (cut == std::string::npos) return std::string(1, kPathSeparator);
  return full.substr(0, cut + 1);
}

// The result is a view into the caller's text and must not outlive it.
std::string_view DirectoryPart(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
}

std::string_view NamePart(std::string_view path) { return path.substr(DirectoryPart(path).size()); }

std::string ExtensionOf(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsPathSeparator(path[i])) start = i + 1;
  }
  // A period before the last separator belongs to a directory, so "A.B/FILE" has no extension.
  // "PAGE.HTML" gives ".HTM" by the four-character limit.
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return {};
  return std::string(path.substr(dot, 4));
}

// Keeps what lies between the first and the last quote and drops the text outside them, so quotes
// in between survive. With a single quote, everything after it is returned.
std::string StripQuotes(std::string_view value) {
  std::size_t first = value.find('"');
  if (first == std::string_view::npos) return std::string(value);
  std::string_view rest = value.substr(first + 1);
  std::size_t last = rest.rfind('"');
  if (last == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, last));
}

void FatalError(Console& console, std::string_view text) {
  std::string line = "Error: ";
  line.append(text);
  console.Alert(line);
  console.Flush();
  throw FatalStop::Exit(1);
}

DosError MakePrivateDirOnce(Host& host, std::string_view dir) {
  // Looked at first, as MakeDirTree does: what the host knew of a directory
  // that went meanwhile is then put right.
  if (DirExists(host, dir)) return kDosOk;
  std::string path(dir);
  StripBackslash(path);
  const DosError error = host.MakePrivateDir(path);
  return error == kDosAccessDenied && DirExists(host, dir) ? kDosOk : error;
}

}  // namespace orvane
