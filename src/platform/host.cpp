#include "platform/host.h"

#include "platform/path_mapping.h"
#include "platform/posix_calls.h"
#include "platform/process_info.h"

namespace orvane {

// Works on host paths through the interface's own mapping, so that every
// host, and every wrapper around one, has it; a listing cache then finds the
// removed name gone at its next lookup.
bool Host::RemoveSpecialEntry(std::string_view path) {
  const std::string absolute = AbsolutePath(path);
  if (absolute.empty() || absolute.back() == '/') return false;
  std::string dir = HostPath(ParentOf(absolute));
  if (dir.empty()) return false;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return UnlinkSpecialEntries(dir, LastComponentOf(absolute));
}

DosError Host::RemoveTree(std::string_view) { return kDosAccessDenied; }

DosError Host::OpenRegular(std::string_view path, FileHandle* out, int64_t* size) {
  DosError error = Open(path, OpenMode::kReadRegular, out);
  if (error != kDosOk) return error;
  error = FileSize(*out, size);
  if (error != kDosOk) {
    Close(*out);
    *out = kNoHandle;
  }
  return error;
}

DosError Host::WriteAt(FileHandle file, int64_t position, const void* buffer, std::size_t size) {
  if (position < 0) return kDosAccessDenied;
  DosError error = Seek(file, position);
  return error != kDosOk ? error : Write(file, buffer, size);
}
int Host::ProcessId() { return CurrentProcessId(); }

bool Host::ProcessExists(int pid) { return ProcessIsAlive(pid); }

}  // namespace orvane
