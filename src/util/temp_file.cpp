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
  if (tempdir.empty()) return;
  std::vector<DirEntry> found;
  if (host.FindFiles(tempdir + "$*.*", kAttrAll, &found) != kDosOk) return;
  for (const DirEntry& entry : found) {
    if (!IsTempLeftoverName(entry.name)) continue;
    if ((entry.attributes & kAttrDirectory) != 0) {
      host.RemoveTree(tempdir + entry.name);
    } else {
      ForceDelete(host, tempdir + entry.name);
    }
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
  if (error != kDosNotSameDevice) return false;

  TemporaryFile near(host, temp_names.Draw(DirectoryPart(target), kListTempSuffix));
  ScopedFile from(host);
  if (from.Open(temp.path(), OpenMode::kRead) != kDosOk) return false;
  ScopedFile to(host);
  if (to.Open(near.path(), OpenMode::kCreate) != kDosOk) return false;
  error = CopyRest(host, from.get(), to.get(), kCopyBlock);
  if (error != kDosOk) RaiseRuntimeError(error);
  from.Close();
  error = to.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
  if (host.RenameReplacing(near.path(), target) != kDosOk) return false;
  near.Release();
  return true;
}

DosError ScopedFile::Open(std::string_view path, OpenMode mode) {
  Close();
  FileHandle file = kNoHandle;
  DosError error = host_.Open(path, mode, &file);
  if (error == kDosOk) file_ = file;
  return error;
}

DosError ScopedFile::Close() {
  if (file_ == kNoHandle) return kDosOk;
  DosError error = host_.Close(file_);
  file_ = kNoHandle;
  return error;
}

}  // namespace orvane
