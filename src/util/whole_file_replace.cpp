#include "util/whole_file_replace.h"

#include "util/files.h"

namespace orvane {

std::string ReplacementPath(std::string_view path) {
  const std::string_view dir = DirectoryPart(path);
  return std::string(dir) + "." + std::string(path.substr(dir.size())) + ".$$$";
}

DosError ReplaceWholeFile(Host& host, std::string_view path, std::string_view content) {
  const std::string_view dir = DirectoryPart(path);
  if (path.size() == dir.size()) return kDosAccessDenied;
  const std::string temp = ReplacementPath(path);
  ForceDelete(host, temp);
  DosError error = host.CreateExclusive(temp, content, FileAccess::kEveryone);
  if (error != kDosOk) return error;
  DirEntry target;
  if (host.Stat(path, &target) == kDosOk && (target.attributes & kAttrDirectory) != 0) {
    error = kDosAccessDenied;
  } else {
    error = host.RenameReplacing(temp, path);
  }
  if (error != kDosOk) ForceDelete(host, temp);
  return error;
}

}  // namespace orvane
