#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/posix_host.h"
#include "support/test_run.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane::fuzz {

namespace fs = std::filesystem;

void Broken(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string_view> SplitInput(std::string_view input, char separator,
                                         std::size_t parts) {
  std::vector<std::string_view> pieces;
  // Stops one piece short of the limit, leaving the remainder for the final push. With parts 3,
  // "a|b|c|d" cut at '|' gives "a", "b" and "c|d".
  while (pieces.size() + 1 < parts) {
    std::size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    pieces.push_back(input.substr(0, at));
    input.remove_prefix(at + 1);
  }
  // Pushed even when empty, so the result has at least one piece and a caller may use back()
  // without a check. The pieces are views into the input, which must outlive them.
  pieces.push_back(input);
  return pieces;
}

JailHost::JailHost(Host& inner, std::string root)
    : FaultHost(inner, ConsoleMode::kCapture), root_(std::move(root) + "/") {}

// Every path override asks this first, and a refusal is counted here.
bool JailHost::Inside(std::string_view path) {
  // Compared case-blind, as the host finds names: the program upper-cases
  // the paths of its settings ("/TMP/..." is the scratch directory too).
  std::string absolute = UpCaseCopy(AbsolutePath(path));
  const std::string root = UpCaseCopy(root_);
  // The first test admits the scratch directory itself, which comes without the final '/'. The
  // second relies on that '/' in root_: with root "/TMP/A/", "/TMP/A/X" passes but the sibling
  // "/TMP/AB" does not.
  bool inside =
      !absolute.empty() && (absolute + "/" == root || absolute.compare(0, root.size(), root) == 0);
  if (!inside) ++refused_;
  return inside;
}

DosError JailHost::ChangeDir(std::string_view path) {
  return Inside(path) ? FaultHost::ChangeDir(path) : kDosPathNotFound;
}
DosError JailHost::Stat(std::string_view path, DirEntry* out) {
  return Inside(path) ? FaultHost::Stat(path, out) : kDosPathNotFound;
}
DosError JailHost::ChangeTime(std::string_view path, FileStamp* changed) {
  return Inside(path) ? FaultHost::ChangeTime(path, changed) : kDosPathNotFound;
}
DosError JailHost::FindFiles(std::string_view pattern, uint8_t attributes,
                             std::vector<DirEntry>* out) {
  return Inside(pattern) ? FaultHost::FindFiles(pattern, attributes, out) : kDosPathNotFound;
}
DosError JailHost::EntryTypeOf(std::string_view path, EntryType* out) {
  *out = EntryType::kMissing;
  return Inside(path) ? FaultHost::EntryTypeOf(path, out) : kDosPathNotFound;
}
DosError JailHost::FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) {
  out->clear();
  return Inside(dir) ? FaultHost::FindUnplainEntries(dir, out) : kDosPathNotFound;
}
DosError JailHost::DiskPlaceOf(std::string_view path, DiskPlace* out) {
  return Inside(path) ? FaultHost::DiskPlaceOf(path, out) : kDosPathNotFound;
}
DosError JailHost::MakeDir(std::string_view path) {
  return Inside(path) ? FaultHost::MakeDir(path) : kDosAccessDenied;
}
DosError JailHost::MakePrivateDir(std::string_view path) {
  return Inside(path) ? FaultHost::MakePrivateDir(path) : kDosAccessDenied;
}
DosError JailHost::Rename(std::string_view from, std::string_view to) {
  return Inside(from) && Inside(to) ? FaultHost::Rename(from, to) : kDosAccessDenied;
}
DosError JailHost::RenameReplacing(std::string_view from, std::string_view to) {
  return Inside(from) && Inside(to) ? FaultHost::RenameReplacing(from, to) : kDosAccessDenied;
}
DosError JailHost::Delete(std::string_view path) {
  return Inside(path) ? FaultHost::Delete(path) : kDosAccessDenied;
}
DosError JailHost::DeleteWritable(std::string_view path) {
  return Inside(path) ? FaultHost::DeleteWritable(path) : kDosAccessDenied;
}
DosError JailHost::SetReadOnly(std::string_view path, bool read_only) {
  return Inside(path) ? FaultHost::SetReadOnly(path, read_only) : kDosAccessDenied;
}
DosError JailHost::SetStamp(std::string_view path, const FileStamp& stamp) {
  return Inside(path) ? FaultHost::SetStamp(path, stamp) : kDosAccessDenied;
}
DosError JailHost::RemoveTree(std::string_view path) {
  return Inside(path) ? FaultHost::RemoveTree(path) : kDosAccessDenied;
}
DosError JailHost::Open(std::string_view path, OpenMode mode, FileHandle* out) {
  if (!Inside(path)) {
    *out = kNoHandle;
    return mode == OpenMode::kRead || mode == OpenMode::kReadRegular ? kDosFileNotFound
                                                                     : kDosAccessDenied;
  }
  return FaultHost::Open(path, mode, out);
}
DosError JailHost::RunProgram(const ProgramCall&) {
  ++refused_;
  return kDosFileNotFound;
}
std::string JailHost::GetEnv(std::string_view name, bool* found) {
  bool is_temp = name == "TEMP";
  if (found != nullptr) *found = is_temp;
  return is_temp ? root_ : std::string();
}

// Members are initialised in their declared order, which matters here: host needs posix and root,
// console needs host, and reporter needs console.
FuzzRun::FuzzRun(std::string_view target)
    : dir(target),
      root(dir.path().string()),
      posix(MakePosixHost()),
      host(*posix, root),
      console(host),
      reporter(console),
      program_dir(root + "/"),
      temp_names(host) {
  // Makes relative names such as "a.cfg" resolve inside the scratch directory.
  if (host.ChangeDir(root) != kDosOk) throw std::runtime_error("cannot enter scratch");
  settings.tempdir = program_dir;
  settings.filebase = program_dir;
  settings.longdescstr = std::string(13, ' ');
  // The memory log writes into the member `log`, which is declared before reporter and therefore
  // destroyed after it.
  reporter.SetLog(std::make_unique<testing::MemoryLog>(host, &log));
}

std::string FuzzRun::TakeConsole() {
  console.Flush();
  std::string text = std::move(host.console());
  // A moved-from string has no guaranteed content, so it is cleared explicitly.
  host.console().clear();
  return text;
}

void FuzzRun::Forget() {
  TakeConsole();
  log.clear();
}

void FuzzRun::WriteFile(std::string_view name, std::string_view bytes) {
  const std::string path = dir.Sub(name);
  FileHandle file = kNoHandle;
  if (host.Open(path, OpenMode::kCreate, &file) != kDosOk) Broken(__FILE__, __LINE__, "create");
  // Empty content skips the write and leaves the file as the create call made it. A failure in any
  // step ends the process, since the run would be meaningless without its input.
  if (!bytes.empty() && host.Write(file, bytes.data(), bytes.size()) != kDosOk) {
    Broken(__FILE__, __LINE__, "write");
  }
  if (host.Close(file) != kDosOk) Broken(__FILE__, __LINE__, "close");
}

std::string FuzzRun::ReadFile(std::string_view name) {
  FileHandle file = kNoHandle;
  // Any failure to open gives "", so a caller cannot tell a missing file from an empty one.
  if (host.Open(dir.Sub(name), OpenMode::kRead, &file) != kDosOk) return {};
  std::string bytes;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    if (host.Read(file, buffer, sizeof buffer, &got) != kDosOk) Broken(__FILE__, __LINE__, "read");
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  host.Close(file);
  return bytes;
}

void FuzzRun::RemoveFile(std::string_view name) {
  const std::string path = dir.Sub(name);
  DirEntry entry;
  if (host.Stat(path, &entry) != kDosOk) return;
  // A target may have marked the file read-only, as the descriptions one does on a switch bit.
  host.SetReadOnly(path, false);
  if (host.Delete(path) != kDosOk) Broken(__FILE__, __LINE__, "delete");
}

std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // Only the full pair ends a line; a lone CR or LF stays in the text. "a\r\n\r\nb" gives "a",
    // "" and "b", and a final CR LF adds no empty line.
    std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace orvane::fuzz
