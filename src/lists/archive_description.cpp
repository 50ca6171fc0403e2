#include "lists/archive_description.h"

#include <vector>

#include "packers/extract_diz.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

// Draws names until one can be made; a directory that exists already is
// someone else's.
constexpr int kMakeTries = 100;

// The directory and what an archiver left in it go when this goes, however
// the TIC's work ends.
class ExtractDir {
 public:
  ExtractDir(Host& host, TempNames& temp_names, std::string_view tempdir) : host_(host) {
    for (int attempt = 0; attempt < kMakeTries; ++attempt) {
      std::string dir = temp_names.Draw(tempdir, kExtractDirSuffix);
      DosError error = host_.MakeDir(dir);
      if (error == kDosOk) {
        path_ = dir + "/";
        return;
      }
      // Only a name taken meanwhile is worth another draw.
      if (error != kDosAccessDenied) return;
    }
  }
  ~ExtractDir() {
    if (!path_.empty()) host_.RemoveTree(path_);
  }
  ExtractDir(const ExtractDir&) = delete;
  ExtractDir& operator=(const ExtractDir&) = delete;

  // Ends with a separator; empty when no directory could be made.
  const std::string& path() const { return path_; }

 private:
  Host& host_;
  std::string path_;
};

// Copies the first `limit` bytes of `from`, a regular file, to `to`. False
// when `from` is no regular file or `to` cannot be created.
bool CopyHead(Host& host, const std::string& from, std::string_view to, std::size_t limit) {
  ScopedFile in(host);
  if (in.Open(from, OpenMode::kReadRegular) != kDosOk) return false;
  std::vector<char> buffer(limit);
  std::size_t have = 0;
  while (have < limit) {
    std::size_t got = 0;
    DosError error = host.Read(in.get(), buffer.data() + have, limit - have, &got);
    if (error != kDosOk) RaiseRuntimeError(error);
    if (got == 0) break;
    have += got;
  }
  ScopedFile out(host);
  if (out.Open(to, OpenMode::kCreate) != kDosOk) return false;
  DosError error = have > 0 ? host.Write(out.get(), buffer.data(), have) : kDosOk;
  // A failed write closes the file too, on the way out.
  if (error == kDosOk) error = out.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
  return true;
}

}  // namespace

bool TakeArchiveDescription(Host& host, Reporter& reporter, TempNames& temp_names,
                            const PackerTable& packers, std::string_view tempdir,
                            std::string_view archive_path, std::string_view desc_path) {
  ExtractDir dir(host, temp_names, tempdir);
  if (dir.path().empty()) return false;
  if (!ExtractDiz(host, reporter, packers, archive_path, dir.path())) return false;
  return CopyHead(host, dir.path() + "file_id.diz", desc_path, kMaxDescFileBytes);
}

}  // namespace orvane
