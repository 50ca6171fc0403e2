// A Host for tests: forwards every call to another host, collects console
// text, makes chosen calls fail, and can end the process in the middle of a
// run to show what a crash leaves on disk.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/host.h"

namespace orvane {

class FaultHost : public Host {
 public:
  enum Operation {
    kOpen,
    kRead,
    kWrite,
    kSeek,
    kFileSize,
    kTruncate,
    kSync,
    kLock,
    kClose,
    kRename,
    kRenameReplacing,
    kDelete,
    kMakeDir,
    kSetReadOnly,
    kSetStamp,
    kCreateExclusive,
    kStat,
    kFindFiles,
    kChangeDir,
    kRunProgram,
    kConsoleWrite,
    kRemoveTree,
    kMapForRead,
    kChangeTime,
    kOperationCount
  };

  enum class ConsoleMode {
    kCapture,          // console text is only collected
    kCaptureAndPrint,  // collected and also written by the wrapped host
  };

  // Exit status of the process when CrashAtChangingCall fires.
  static constexpr int kCrashExitCode = 99;

  explicit FaultHost(Host& inner, ConsoleMode mode = ConsoleMode::kCapture);

  // Everything written to the console so far (the test may clear it).
  std::string& console() { return console_; }
  void set_console_mode(ConsoleMode mode) { console_mode_ = mode; }

  // The n-th call (1-based, counted from now) of `op` returns `code` without
  // being passed on. One pending fault per operation; a new one replaces it.
  void FailNth(Operation op, int n, DosError code);
  // Instead of performing the k-th changing call (counted from now), the
  // process ends at once with _exit(kCrashExitCode). Changing calls: Open for
  // anything but reading (kCreate, kReadWrite, kReadWriteRegular), Write,
  // WriteAt, Rename, RenameReplacing, Delete, DeleteWritable, MakeDir,
  // MakePrivateDir, SetReadOnly, SetStamp, Truncate, CreateExclusive,
  // RemoveTree. k <= 0 turns it off.
  void CrashAtChangingCall(int k);
  // From now on the clock reads `seconds` later than the wrapped host's: a
  // run on a later day, for what the program does with the age of files.
  void ShiftClock(int64_t seconds) { clock_shift_ = seconds; }
  // Changing calls seen since the host was made (also those made to fail).
  int changing_calls() const { return changing_calls_; }
  // Calls of `op` seen since the host was made.
  int calls(Operation op) const { return counts_[op]; }
  // Every program call asked for, in order (also those made to fail).
  const std::vector<ProgramCall>& program_calls() const { return program_calls_; }

  std::string AbsolutePath(std::string_view path) override;
  std::string HostPath(std::string_view path) override;
  std::string CurrentDir() override;
  DosError ChangeDir(std::string_view path) override;
  DosError Stat(std::string_view path, DirEntry* out) override;
  DosError ChangeTime(std::string_view path, FileStamp* changed) override;
  DosError AccessForWriting(std::string_view path) override;
  DosError FindFiles(std::string_view pattern, uint8_t attributes,
                     std::vector<DirEntry>* out) override;
  // Counted and failed as a Stat.
  DosError EntryTypeOf(std::string_view path, EntryType* out) override;
  // Counted and failed as a FindFiles.
  DosError FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) override;
  // Counted and failed as a Stat.
  DosError DiskPlaceOf(std::string_view path, DiskPlace* out) override;
  DosError MakeDir(std::string_view path) override;
  // Counted and failed as a MakeDir.
  DosError MakePrivateDir(std::string_view path) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError RenameReplacing(std::string_view from, std::string_view to) override;
  DosError Delete(std::string_view path) override;
  // Counted and failed as a Delete.
  DosError DeleteWritable(std::string_view path) override;
  DosError SetReadOnly(std::string_view path, bool read_only) override;
  DosError SetStamp(std::string_view path, const FileStamp& stamp) override;
  DosError RemoveTree(std::string_view path) override;
  void TakeNamesExactly(std::string_view dir) override;
  DosError CreateExclusive(std::string_view path, std::string_view content,
                           FileAccess access) override;
  DosError Open(std::string_view path, OpenMode mode, FileHandle* out) override;
  DosError Read(FileHandle file, void* buffer, std::size_t size, std::size_t* got) override;
  // Counted and failed as a Read.
  DosError ReadAt(FileHandle file, int64_t position, void* buffer, std::size_t size,
                  std::size_t* got) override;
  DosError Write(FileHandle file, const void* buffer, std::size_t size) override;
  // Counted and failed as a Write.
  DosError WriteAt(FileHandle file, int64_t position, const void* buffer,
                   std::size_t size) override;
  DosError Seek(FileHandle file, int64_t position) override;
  DosError FileSize(FileHandle file, int64_t* size) override;
  DosError FileInfo(FileHandle file, DirEntry* out) override;
  DosError MapForRead(FileHandle file, int64_t offset, std::size_t length,
                      std::unique_ptr<FileView>* out) override;
  DosError Truncate(FileHandle file, int64_t size) override;
  DosError Sync(FileHandle file) override;
  DosError Lock(FileHandle file) override;
  DosError Close(FileHandle file) override;
  DosError RunProgram(const ProgramCall& call) override;
  std::string GetEnv(std::string_view name, bool* found = nullptr) override;
  int ProcessId() override;
  bool ProcessExists(int pid) override;
  // The clock of the wrapped host, `seconds` later (ShiftClock).
  LocalTime Now() override;
  LocalTime LocalTimeAt(int64_t unix_seconds) override;
  void SleepMs(int milliseconds) override;
  int64_t FreeMemory() override;
  DosError ConsoleWrite(std::string_view text) override;
  DosError ConsoleFlush() override;

 private:
  struct Fault {
    int remaining = 0;  // calls until it fires; 0 = none pending
    DosError code = kDosOk;
  };

  // Counts the call; true (with *code set) when a fault fires for it.
  bool Injected(Operation op, DosError* code);
  // Counts a changing call and ends the process when it is the chosen one.
  void Changing();

  Host& inner_;
  ConsoleMode console_mode_;
  std::string console_;
  std::array<Fault, kOperationCount> faults_{};
  std::array<int, kOperationCount> counts_{};
  std::vector<ProgramCall> program_calls_;
  int changing_calls_ = 0;
  int crash_countdown_ = 0;
  int64_t clock_shift_ = 0;
};

}  // namespace orvane
