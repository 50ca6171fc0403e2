// Temporary files of this program and handles that close themselves. A
// temporary name is "$" + six digits + a suffix that tells whose file it is;
// the digits come from the run's generator, seeded from the clock at start,
// and are drawn again while the name is taken. A TemporaryFile and a
// ScopedFile give back what they hold when they go, also when a runtime
// error passes through.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// The suffixes of the program's temporary names, each used by one module:
// the rewrite of a FILES.BBS, the cleaning of a description file, and the
// directory an archive is extracted into.
inline constexpr std::string_view kListTempSuffix = "$.$$$";
inline constexpr std::string_view kDescTempSuffix = "$.$$d";
inline constexpr std::string_view kExtractDirSuffix = "$.$$a";

// The run's source of temporary names.
class TempNames {
 public:
  explicit TempNames(Host& host) : host_(host) {}
  TempNames(const TempNames&) = delete;
  TempNames& operator=(const TempNames&) = delete;

  void Seed(unsigned seed) { random_.seed(seed); }
  // dir + "$" + six digits of a random number 0..65534 + suffix, drawn again
  // while a file of that name exists.
  std::string Draw(std::string_view dir, std::string_view suffix);

 private:
  Host& host_;
  std::minstd_rand random_;
};

// The name a file of the station is rewritten under, beside it, before one
// rename puts the rewrite in its place: the path with its last character
// made '$' (pelmark.JNL is rewritten as pelmark.JN$).
std::string RewritePathBeside(std::string_view path);

// True for a name TempNames gives in tempdir: "$", six digits, "$.", then
// "$$$", "$$d" or "$$a" (any case).
bool IsTempLeftoverName(std::string_view name);
// Removes every file and directory of such a name from `tempdir`: what
// killed runs left of half-done rewrites and of archivers, which nothing
// else removes. Only while the run holds the station lock: no other run of
// the station is using them.
void RemoveTempLeftovers(Host& host, std::string_view tempdir);

// The name a file of this program is written under in a directory that
// another program reads (a tosser's inbound, a netmail area) before it is
// renamed into place: ".orvane-" + `kind` + "-" + eight lower-case hex
// digits of `number` + ".tmp". Hidden, and matched by no search for packets,
// bundles or messages.
std::string SpoolTempName(std::string_view kind, uint32_t number);
// True for a name SpoolTempName gives for `kind` (any case).
bool IsSpoolTempName(std::string_view kind, std::string_view name);
// Deletes every file of such a name in `dir` (ending with a separator): what
// killed runs did not finish. Only while the run holds the station lock,
// when no run of the station is writing one.
void RemoveSpoolTemps(Host& host, std::string_view dir, std::string_view kind);

// Deletes its file when it goes, unless released: a temporary file does not
// outlive a failed rewrite, also one ended by a runtime error.
class TemporaryFile {
 public:
  TemporaryFile(Host& host, std::string path) : host_(host), path_(std::move(path)) {}
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  // The file has become something else (renamed into place): keep it.
  void Release() { released_ = true; }

 private:
  Host& host_;
  std::string path_;
  bool released_ = false;
};

// Puts the finished temporary file in the place of `target`, replacing it
// in one step. Where the temporary lies on another file system than the
// target, it is first copied beside the target (a name drawn from
// `temp_names` with kListTempSuffix), so that the target is replaced by a
// rename in every case and never goes missing. False, with the target as it
// was, when a rename or the copy's creation is refused; a read or write
// error of the copy raises a runtime error. Both temporaries are gone
// afterwards unless one became the target.
bool PutInPlace(Host& host, TempNames& temp_names, TemporaryFile& temp, std::string_view target);

// Creates (or truncates) the file `path`, writes `bytes` into it and writes
// them through to the disk before it is closed. 0, or the DOS error of the
// first step that failed; the file is then left as far as it got.
DosError WriteDurably(Host& host, std::string_view path, std::string_view bytes,
                      OpenMode mode = OpenMode::kCreate);
// Replaces `target` by a file holding `bytes`: written whole into
// `rewrite_path` beside it (WriteDurably with `mode`) and renamed over it,
// so that a run ending at any point leaves the old file or the new one,
// never a part of either. 0, or the DOS error of the step that failed; the
// rewrite is then gone and the target as it was.
DosError ReplaceWhole(Host& host, std::string_view target, const std::string& rewrite_path,
                      std::string_view bytes, OpenMode mode = OpenMode::kCreate);

// A file handle closed when it goes.
class ScopedFile {
 public:
  explicit ScopedFile(Host& host) : host_(host) {}
  ~ScopedFile() { Close(); }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

  // Opens `path` (a handle held before is closed first): what the host's
  // Open gives. Nothing is held after a failure.
  DosError Open(std::string_view path, OpenMode mode);
  FileHandle get() const { return file_; }
  // Takes over a handle opened elsewhere (one held before is closed first).
  void Adopt(FileHandle file) {
    Close();
    file_ = file;
  }
  bool is_open() const { return file_ != kNoHandle; }
  // Closes the handle now: 0 when none is held, else what the close gave.
  DosError Close();

 private:
  Host& host_;
  FileHandle file_ = kNoHandle;
};

}  // namespace orvane
