// What every fuzz target shares: a scratch directory of its own process (the
// tests' ScratchDir), a host that cannot reach outside it, the pieces of a
// run whose console and log stay in memory, and a check that ends the
// process the way libFuzzer records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "packers/packer_table.h"
#include "report/reporter.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "util/console.h"
#include "util/temp_file.h"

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
std::vector<std::string_view> SplitInput(std::string_view input, char separator, std::size_t parts);

// A host that refuses every path outside the scratch directory (as missing)
// and every program call, so that no input can make a target read a device
// or write anywhere else, whatever paths it names. The console is collected.
class JailHost : public FaultHost {
 public:
  JailHost(Host& inner, std::string root);

  DosError ChangeDir(std::string_view path) override;
  DosError Stat(std::string_view path, DirEntry* out) override;
  DosError ChangeTime(std::string_view path, FileStamp* changed) override;
  DosError FindFiles(std::string_view pattern, uint8_t attributes,
                     std::vector<DirEntry>* out) override;
  DosError EntryTypeOf(std::string_view path, EntryType* out) override;
  DosError FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) override;
  DosError DiskPlaceOf(std::string_view path, DiskPlace* out) override;
  DosError MakeDir(std::string_view path) override;
  DosError MakePrivateDir(std::string_view path) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError RenameReplacing(std::string_view from, std::string_view to) override;
  DosError Delete(std::string_view path) override;
  DosError DeleteWritable(std::string_view path) override;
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

// One process's fixture: the tests' scratch directory (current directory of
// the host), the jailed host, the console and a reporter with a memory log,
// and the pieces of a run a target hands to what it fuzzes: the program
// "A" in the scratch directory, whose tempdir and filebase it is.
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

  testing::ScratchDir dir;
  std::string root;  // dir's path, without a trailing separator
  std::unique_ptr<Host> posix;
  JailHost host;
  Console console;
  std::vector<std::string> log;
  Reporter reporter;
  std::string program_dir;  // root + "/"
  std::string program_name = "A";
  Settings settings;
  TempNames temp_names;
  PackerTable packers;
};

// Text lines of a CR LF text as the program writes it.
std::vector<std::string> CrLfLines(std::string_view text);

}  // namespace orvane::fuzz
