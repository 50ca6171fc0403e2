// What every fuzz target shares: a scratch directory of its own process, a
// host that cannot reach outside it, a run whose console and log stay in
// memory, and a check that ends the process the way libFuzzer records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/fault_host.h"
#include "report/log_file.h"
#include "run/run_context.h"
#include "util/console.h"

namespace orvane::fuzz {

// Prints the broken property and aborts: the input is saved as a crash.
[[noreturn]] void Broken(const char* file, int line, const char* what);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::orvane::fuzz::Broken(__FILE__, __LINE__, #condition))

// The input as a byte text.
inline std::string_view InputText(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each `separator` byte into at most `parts` pieces (the
// last piece keeps any further separators).
std::vector<std::string_view> SplitInput(std::string_view input, char separator,
                                         std::size_t parts);

// A directory under $TMPDIR (or /tmp) made for this process and removed with
// everything in it when the process ends normally. fuzz/run also points
// TMPDIR at a directory it removes, for the runs that end in a crash.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view target);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Absolute, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string Sub(std::string_view relative) const { return path_ + "/" + std::string(relative); }

 private:
  std::string path_;
};

// A host that refuses every path outside the scratch directory (as missing)
// and every program call, so that no input can make a target read a device
// or write anywhere else, whatever paths it names. The console is collected.
class JailHost : public FaultHost {
 public:
  JailHost(Host& inner, std::string root);

  DosError ChangeDir(std::string_view path) override;
  DosError Stat(std::string_view path, DirEntry* out) override;
  DosError FindFiles(std::string_view pattern, uint8_t attributes,
                     std::vector<DirEntry>* out) override;
  DosError MakeDir(std::string_view path) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError RenameReplacing(std::string_view from, std::string_view to) override;
  DosError Delete(std::string_view path) override;
  DosError SetReadOnly(std::string_view path, bool read_only) override;
  DosError SetStamp(std::string_view path, const FileStamp& stamp) override;
  DosError RemoveTree(std::string_view path) override;
  DosError Open(std::string_view path, OpenMode mode, FileHandle* out) override;
  DosError RunProgram(const ProgramCall& call) override;
  // Only TEMP is seen, as the scratch directory; the process's environment
  // stays out of the results.
  std::string GetEnv(std::string_view name, bool* found = nullptr) override;

  // Paths the jail refused so far.
  int refused() const { return refused_; }

 private:
  bool Inside(std::string_view path);
  std::string root_;  // ends with '/'
  int refused_ = 0;
};

// A log that keeps its lines ("C text") in memory.
class MemoryLog : public LogFile {
 public:
  MemoryLog(Host& host, std::vector<std::string>* lines);
  void WriteLog(char log_class, std::string_view text) override;
  void Close() override {}

 private:
  std::vector<std::string>* lines_;
};

// One process's fixture: scratch directory (current directory of the host),
// the jailed host, the console, a run context with a memory log.
struct FuzzRun {
  explicit FuzzRun(std::string_view target);
  // Console text so far (flushed first), then forgotten; the log too.
  std::string TakeConsole();
  void Forget();
  // Writes a file of the scratch directory through the host, so that the
  // host's directory cache sees it.
  void WriteFile(std::string_view name, std::string_view bytes);
  // The whole content of a scratch file through the host ("" when missing).
  std::string ReadFile(std::string_view name);
  // Deletes a scratch file if it is there.
  void RemoveFile(std::string_view name);

  ScratchDir dir;
  std::unique_ptr<Host> posix;
  JailHost host;
  Console console;
  RunContext run;
  std::vector<std::string> log;
};

// Text lines of a CR LF text as the program writes it.
std::vector<std::string> CrLfLines(std::string_view text);

}  // namespace orvane::fuzz
