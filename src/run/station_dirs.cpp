#include "run/station_dirs.h"

#include "util/error_text.h"
#include "util/files.h"

namespace orvane {

namespace {

// "" when the existing directory may be written in, else why not.
std::string WriteRefusal(Host& host, const std::string& dir) {
  const DosError error = host.AccessForWriting(dir);
  if (error == kDosOk) return {};
  return std::string("directory ") + dir + " can not be written (" + ErrorMessage(error) + ")";
}

}  // namespace

DirOutlook LookAtDir(Host& host, std::string_view dir) {
  std::string level = host.AbsolutePath(dir);
  if (level.empty()) return {DirOutlook::Kind::kRefused, std::string(dir) + " is no path"};
  level = WithoutTrailingSeparator(level);
  const std::string whole = level;
  // Up from the directory to the first level that is there.
  for (;;) {
    bool is_directory = false;
    if (host.Probe(level, &is_directory) == kDosOk) {
      if (!is_directory) return {DirOutlook::Kind::kRefused, level + " is a file"};
      std::string refusal = WriteRefusal(host, level);
      if (!refusal.empty()) return {DirOutlook::Kind::kRefused, std::move(refusal)};
      return {level == whole ? DirOutlook::Kind::kReady : DirOutlook::Kind::kWillBeMade, {}};
    }
    const std::string parent = WithoutTrailingSeparator(DirectoryPart(level));
    if (parent.empty() || parent == level) {
      return {DirOutlook::Kind::kRefused, "no directory of " + whole + " is there"};
    }
    level = parent;
  }
}

std::string FileWriteProblem(Host& host, std::string_view path) {
  bool is_directory = false;
  if (host.Probe(path, &is_directory) == kDosOk) {
    if (is_directory) return std::string(path) + " is a directory";
    const DosError error = host.AccessForWriting(path);
    if (error == kDosOk) return {};
    return std::string(path) + " can not be written (" + ErrorMessage(error) + ")";
  }
  const std::string absolute = host.AbsolutePath(path);
  std::string dir = WithoutTrailingSeparator(DirectoryPart(absolute));
  if (dir.empty()) dir.push_back(kPathSeparator);
  if (!DirExists(host, dir)) return "directory " + dir + " is missing";
  return WriteRefusal(host, dir);
}

}  // namespace orvane
