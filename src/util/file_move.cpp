#include "util/file_move.h"

#include <string>
#include <vector>

#include "util/files.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

constexpr std::size_t kCopyBlock = 256 * 1024;

// The whole content of `from` into a new `copy`, written through to disk.
DosError CopyContent(Host& host, std::string_view from, const std::string& copy) {
  ScopedFile in(host);
  DosError error = in.Open(from, OpenMode::kRead);
  if (error != kDosOk) return error;
  ScopedFile out(host);
  error = out.Open(copy, OpenMode::kCreate);
  if (error != kDosOk) return error;
  error = CopyRest(host, in.get(), out.get(), kCopyBlock);
  if (error == kDosOk) error = host.Sync(out.get());
  DosError closed = out.Close();
  return error != kDosOk ? error : closed;
}

DosError CopyIntoPlace(Host& host, std::string_view from, std::string_view to, MoveTarget target) {
  DirEntry source;
  DosError error = host.Stat(from, &source);
  if (error != kDosOk) return error;
  DirEntry existing;
  if (target == MoveTarget::kMustBeNew && host.Stat(to, &existing) == kDosOk) {
    return kDosAccessDenied;
  }
  const std::string copy = std::string(DirectoryPart(to)) + std::string(kMoveCopyName);
  // A copy an earlier run left, read-only after its last step, is replaced.
  ForceDelete(host, copy);
  error = CopyContent(host, from, copy);
  if (error == kDosOk) {
    // A rename keeps the file's stamp and read-only bit; so does the copy.
    host.SetStamp(copy, source.stamp);
    if ((source.attributes & kAttrReadOnly) != 0) host.SetReadOnly(copy, true);
    error = target == MoveTarget::kReplaceExisting ? host.RenameReplacing(copy, to)
                                                   : host.Rename(copy, to);
  }
  if (error != kDosOk) {
    ForceDelete(host, copy);
    return error;
  }
  // The file is whole in its place; the source goes last, read-only or not.
  ForceDelete(host, from);
  return kDosOk;
}

}  // namespace

DosError CopyRest(Host& host, FileHandle from, FileHandle to, std::size_t block) {
  std::vector<char> buffer(block);
  for (;;) {
    std::size_t got = 0;
    DosError error = host.Read(from, buffer.data(), buffer.size(), &got);
    if (error != kDosOk || got == 0) return error;
    error = host.Write(to, buffer.data(), got);
    if (error != kDosOk) return error;
  }
}

DosError MoveFile(Host& host, std::string_view from, std::string_view to, MoveTarget target) {
  DosError error = target == MoveTarget::kReplaceExisting ? host.RenameReplacing(from, to)
                                                          : host.Rename(from, to);
  if (error != kDosNotSameDevice) return error;
  return CopyIntoPlace(host, from, to, target);
}

}  // namespace orvane
