#include "util/temp_file.h"

#include <vector>

#include "util/file_move.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kDigits = 6;
constexpr std::size_t kCopyBlock = 64 * 1024;

constexpr std::string_view kSpoolPrefix = ".orvane-";
constexpr std::string_view kSpoolSuffix = ".tmp";
constexpr std::size_t kSpoolDigits = 8;

}  // namespace

std::string TempNames::Draw(std::string_view dir, std::string_view suffix) {
  std::uniform_int_distribution<int32_t> draw(0, 65534);
  for (;;) {
    std::string name(dir);
    name.push_back('$');
    name += ZeroPadded(draw(random_), kDigits);
    name.append(suffix);
    if (!FileExists(host_, name)) return name;
  }
}

std::string RewritePathBeside(std::string_view path) {
  std::string rewrite(path);
  if (!rewrite.empty()) rewrite.back() = '$';
  return rewrite;
}

// One length check serves all three suffixes, as each has five characters: 1 + 6 + 5 = 12. It also
// keeps the indexing below in bounds.
bool IsTempLeftoverName(std::string_view name) {
  // "$" + digits, then one of the suffixes, which begin with the closing "$".
  if (name.size() != 1 + kDigits + kListTempSuffix.size() || name[0] != '$') return false;
  for (std::size_t i = 1; i <= kDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const std::string suffix = UpCaseCopy(name.substr(1 + kDigits));
  for (std::string_view known : {kListTempSuffix, kDescTempSuffix, kExtractDirSuffix}) {
    if (suffix == UpCaseCopy(known)) return true;
  }
  return false;
}

void RemoveTempLeftovers(Host& host, std::string_view tempdir_view) {
  const std::string tempdir(tempdir_view);
  // Without a directory the search would be for a bare "$*.*", outside any tempdir.
  if (tempdir.empty()) return;
  std::vector<DirEntry> found;
  if (host.FindFiles(tempdir + "$*.*", kAttrAll, &found) != kDosOk) return;
  for (const DirEntry& entry : found) {
    // The search pattern is wider than the names drawn here, so other files starting with '$' are
    // kept.
    if (!IsTempLeftoverName(entry.name)) continue;
    if ((entry.attributes & kAttrDirectory) != 0) {
      host.RemoveTree(tempdir + entry.name);
    } else {
      ForceDelete(host, tempdir + entry.name);
    }
  }
}

std::string SpoolTempName(std::string_view kind, uint32_t number) {
  return std::string(kSpoolPrefix) + std::string(kind) + "-" + LowerHex(number, kSpoolDigits) +
         std::string(kSpoolSuffix);
}

bool IsSpoolTempName(std::string_view kind, std::string_view name) {
  const std::string head = UpCaseCopy(std::string(kSpoolPrefix) + std::string(kind) + "-");
  if (name.size() != head.size() + kSpoolDigits + kSpoolSuffix.size()) return false;
  const std::string upper = UpCaseCopy(name);
  if (upper.substr(0, head.size()) != head ||
      upper.substr(head.size() + kSpoolDigits) != UpCaseCopy(kSpoolSuffix)) {
    return false;
  }
  return !ParseHexLong(name.substr(head.size(), kSpoolDigits)).error;
}

void RemoveSpoolTemps(Host& host, std::string_view dir_view, std::string_view kind) {
  const std::string dir(dir_view);
  std::vector<DirEntry> found;
  // Hidden files too, which these are; directories never.
  const uint8_t files = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  if (host.FindFiles(dir + "*" + std::string(kSpoolSuffix), files, &found) != kDosOk) return;
  for (const DirEntry& entry : found) {
    if (IsSpoolTempName(kind, entry.name)) ForceDelete(host, dir + entry.name);
  }
}

TemporaryFile::~TemporaryFile() {
  if (!released_ && !path_.empty()) host_.Delete(path_);
}

bool PutInPlace(Host& host, TempNames& temp_names, TemporaryFile& temp, std::string_view target) {
  DosError error = host.RenameReplacing(temp.path(), target);
  if (error == kDosOk) {
    temp.Release();
    return true;
  }
  // Only a target on another device is worth a copy; any other refusal is final.
  if (error != kDosNotSameDevice) return false;

  // Declared before the two handles, so it is destroyed after them: the files are closed before
  // this one is deleted.
  TemporaryFile near(host, temp_names.Draw(DirectoryPart(target), kListTempSuffix));
  ScopedFile from(host);
  if (from.Open(temp.path(), OpenMode::kRead) != kDosOk) return false;
  ScopedFile to(host);
  if (to.Open(near.path(), OpenMode::kCreate) != kDosOk) return false;
  error = CopyRest(host, from.get(), to.get(), kCopyBlock);
  if (error != kDosOk) RaiseRuntimeError(error);
  from.Close();
  // Closed by hand, because the destructor would discard an error, and the target must not be
  // replaced by a copy that failed to close.
  error = to.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
  if (host.RenameReplacing(near.path(), target) != kDosOk) return false;
  // `temp` stays unreleased here: its content was copied, so its owner still deletes the original.
  near.Release();
  return true;
}

DosError WriteDurably(Host& host, std::string_view path, std::string_view bytes, OpenMode mode) {
  ScopedFile file(host);
  DosError error = file.Open(path, mode);
  if (error == kDosOk) error = host.Write(file.get(), bytes.data(), bytes.size());
  // On the disk before anything renames it into place: a power cut after
  // the rename must not leave a file shorter than what was written.
  if (error == kDosOk) error = host.Sync(file.get());
  const DosError closed = file.Close();
  return error != kDosOk ? error : closed;
}

DosError ReplaceWhole(Host& host, std::string_view target, const std::string& rewrite_path,
                      std::string_view bytes, OpenMode mode) {
  TemporaryFile rewrite(host, rewrite_path);
  DosError error = WriteDurably(host, rewrite_path, bytes, mode);
  if (error == kDosOk) error = host.RenameReplacing(rewrite_path, target);
  if (error == kDosOk) rewrite.Release();
  return error;
}

DosError ScopedFile::Open(std::string_view path, OpenMode mode) {
  Close();
  FileHandle file = kNoHandle;
  // Opened into a local, so a failure leaves file_ at kNoHandle.
  DosError error = host_.Open(path, mode, &file);
  if (error == kDosOk) file_ = file;
  return error;
}

DosError ScopedFile::Close() {
  if (file_ == kNoHandle) return kDosOk;
  DosError error = host_.Close(file_);
  // Forgotten even when the close failed, so the destructor does not close it twice.
  file_ = kNoHandle;
  return error;
}

}  // namespace orvane
