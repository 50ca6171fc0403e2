#include "platform/host.h"

#include <algorithm>

#include "platform/path_mapping.h"
#include "platform/posix_calls.h"
#include "platform/process_info.h"

namespace orvane {

namespace {

// What the open file shows (FileInfo), or its size alone from a host that
// cannot tell more.
DosError InfoOfOpened(Host& host, FileHandle file, DirEntry* found) {
  *found = DirEntry{};
  const DosError error = host.FileInfo(file, found);
  return error == kDosInvalidHandle ? host.FileSize(file, &found->size) : error;
}

}  // namespace

// Works on host paths through the interface's own mapping, so that every
// host, and every wrapper around one, has it; a listing cache then finds the
// removed name gone at its next lookup.
bool Host::RemoveSpecialEntry(std::string_view path) {
  const std::string absolute = AbsolutePath(path);
  if (absolute.empty() || absolute.back() == '/') return false;
  std::string dir = HostPath(ParentOf(absolute));
  if (dir.empty()) return false;
  // The root stays "/", since dropping its only character would leave an empty path.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return UnlinkSpecialEntries(dir, LastComponentOf(absolute));
}

// Refuses and deletes nothing; a host that can remove trees has to override it.
DosError Host::RemoveTree(std::string_view) { return kDosAccessDenied; }

DosError Host::AccessForWriting(std::string_view path) {
  DirEntry entry;
  return Stat(path, &entry);
}

void NameList::Clear() {
  bytes_.clear();
  places_.clear();
}

void NameList::Add(std::string_view name) {
  // The place is recorded before the bytes are appended, because the old length is the new name's
  // start: "CDE" after "AB" gets {2, 3}.
  places_.push_back(
      Place{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(name.size())});
  bytes_.append(name);
}

void NameList::Sort() {
  bytes_.shrink_to_fit();
  places_.shrink_to_fit();
  std::sort(places_.begin(), places_.end(), [this](const Place& a, const Place& b) {
    return std::string_view(bytes_).substr(a.at, a.length) <
           std::string_view(bytes_).substr(b.at, b.length);
  });
}

DosError Host::FindFileNames(std::string_view pattern, uint8_t attributes, NameList* out) {
  out->Clear();
  std::vector<DirEntry> found;
  DosError error = FindFiles(pattern, attributes, &found);
  for (const DirEntry& entry : found) out->Add(entry.name);
  return error;
}

DosError Host::OpenRegular(std::string_view path, FileHandle* out, DirEntry* found) {
  DosError error = Open(path, OpenMode::kReadRegular, out);
  if (error != kDosOk) return error;
  error = InfoOfOpened(*this, *out, found);
  if (error != kDosOk) {
    Close(*out);
    *out = kNoHandle;
  }
  return error;
}

DosError Host::OpenLocked(std::string_view path, FileHandle* out, DirEntry* found) {
  DosError error = Open(path, OpenMode::kReadWrite, out);
  if (error != kDosOk) return error;
  error = Lock(*out);
  // Only a lock held elsewhere stops the caller.
  if (error != kDosAccessDenied) error = InfoOfOpened(*this, *out, found);
  if (error != kDosOk) {
    Close(*out);
    *out = kNoHandle;
  }
  return error;
}

DosError Host::ReadAt(FileHandle file, int64_t position, void* buffer, std::size_t size,
                      std::size_t* got) {
  *got = 0;
  if (position < 0) return kDosAccessDenied;
  DosError error = Seek(file, position);
  return error != kDosOk ? error : Read(file, buffer, size, got);
}

DosError Host::WriteAt(FileHandle file, int64_t position, const void* buffer, std::size_t size) {
  // Seek takes a negative position as the end of the file, so it is refused here before it could
  // turn into an append.
  if (position < 0) return kDosAccessDenied;
  DosError error = Seek(file, position);
  return error != kDosOk ? error : Write(file, buffer, size);
}
int Host::ProcessId() { return CurrentProcessId(); }

bool Host::ProcessExists(int pid) { return ProcessIsAlive(pid); }

LocalTime Host::LocalTimeAt(int64_t unix_seconds) { return LocalTimeOfSeconds(unix_seconds); }

}  // namespace orvane
