#include "support/fault_host.h"

#include <unistd.h>

namespace orvane {

// The wrapped host is held by reference, so it must outlive this one.
FaultHost::FaultHost(Host& inner, ConsoleMode mode) : inner_(inner), console_mode_(mode) {}

void FaultHost::FailNth(Operation op, int n, DosError code) {
  // An n of 0 or less clears a pending fault, as 0 remaining means none.
  faults_[op] = Fault{n > 0 ? n : 0, code};
}

void FaultHost::CrashAtChangingCall(int k) { crash_countdown_ = k > 0 ? k : 0; }

// With n = 3 the remaining count goes 3, 2, 1, 0 and the third call fails. At 0 the fault is
// spent, so the fourth call passes again. The call is counted in either case.
bool FaultHost::Injected(Operation op, DosError* code) {
  ++counts_[op];
  Fault& fault = faults_[op];
  if (fault.remaining == 0) return false;
  if (--fault.remaining != 0) return false;
  *code = fault.code;
  return true;
}

void FaultHost::Changing() {
  ++changing_calls_;
  // _exit runs no destructors or exit handlers and flushes no stdio buffers, so no cleanup tidies
  // up the disk. With k = 2 the first changing call goes through and the second never reaches the
  // wrapped host.
  if (crash_countdown_ > 0 && --crash_countdown_ == 0) _exit(kCrashExitCode);
}

// These path queries are neither counted nor made to fail.
std::string FaultHost::AbsolutePath(std::string_view path) { return inner_.AbsolutePath(path); }
std::string FaultHost::HostPath(std::string_view path) { return inner_.HostPath(path); }
std::string FaultHost::CurrentDir() { return inner_.CurrentDir(); }

DosError FaultHost::ChangeDir(std::string_view path) {
  DosError code;
  if (Injected(kChangeDir, &code)) return code;
  return inner_.ChangeDir(path);
}

DosError FaultHost::Stat(std::string_view path, DirEntry* out) {
  DosError code;
  if (Injected(kStat, &code)) return code;
  return inner_.Stat(path, out);
}

DosError FaultHost::ChangeTime(std::string_view path, FileStamp* changed) {
  DosError code;
  if (Injected(kChangeTime, &code)) return code;
  return inner_.ChangeTime(path, changed);
}

DosError FaultHost::AccessForWriting(std::string_view path) {
  return inner_.AccessForWriting(path);
}

DosError FaultHost::FindFiles(std::string_view pattern, uint8_t attributes,
                              std::vector<DirEntry>* out) {
  DosError code;
  if (Injected(kFindFiles, &code)) {
    // Emptied so that the caller finds no entries from an earlier search beside the error.
    out->clear();
    return code;
  }
  return inner_.FindFiles(pattern, attributes, out);
}

DosError FaultHost::EntryTypeOf(std::string_view path, EntryType* out) {
  DosError code;
  if (Injected(kStat, &code)) return code;
  return inner_.EntryTypeOf(path, out);
}

DosError FaultHost::FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) {
  DosError code;
  if (Injected(kFindFiles, &code)) {
    out->clear();
    return code;
  }
  return inner_.FindUnplainEntries(dir, out);
}

DosError FaultHost::DiskPlaceOf(std::string_view path, DiskPlace* out) {
  DosError code;
  if (Injected(kStat, &code)) return code;
  return inner_.DiskPlaceOf(path, out);
}

DosError FaultHost::MakePrivateDir(std::string_view path) {
  Changing();
  DosError code;
  if (Injected(kMakeDir, &code)) return code;
  return inner_.MakePrivateDir(path);
}

DosError FaultHost::MakeDir(std::string_view path) {
  // This comes before the fault check in each changing operation, so a call made to fail still
  // counts, and a crash due at the same call wins over the fault.
  Changing();
  DosError code;
  if (Injected(kMakeDir, &code)) return code;
  return inner_.MakeDir(path);
}

DosError FaultHost::Rename(std::string_view from, std::string_view to) {
  Changing();
  DosError code;
  if (Injected(kRename, &code)) return code;
  return inner_.Rename(from, to);
}

DosError FaultHost::RenameReplacing(std::string_view from, std::string_view to) {
  Changing();
  DosError code;
  if (Injected(kRenameReplacing, &code)) return code;
  return inner_.RenameReplacing(from, to);
}

DosError FaultHost::Delete(std::string_view path) {
  Changing();
  DosError code;
  if (Injected(kDelete, &code)) return code;
  return inner_.Delete(path);
}

DosError FaultHost::DeleteWritable(std::string_view path) {
  Changing();
  DosError code;
  if (Injected(kDelete, &code)) return code;
  return inner_.DeleteWritable(path);
}

DosError FaultHost::SetReadOnly(std::string_view path, bool read_only) {
  Changing();
  DosError code;
  if (Injected(kSetReadOnly, &code)) return code;
  return inner_.SetReadOnly(path, read_only);
}

DosError FaultHost::SetStamp(std::string_view path, const FileStamp& stamp) {
  Changing();
  DosError code;
  if (Injected(kSetStamp, &code)) return code;
  return inner_.SetStamp(path, stamp);
}

DosError FaultHost::RemoveTree(std::string_view path) {
  Changing();
  DosError code;
  if (Injected(kRemoveTree, &code)) return code;
  return inner_.RemoveTree(path);
}

void FaultHost::TakeNamesExactly(std::string_view dir) { inner_.TakeNamesExactly(dir); }

DosError FaultHost::CreateExclusive(std::string_view path, std::string_view content,
                                    FileAccess access) {
  Changing();
  DosError code;
  if (Injected(kCreateExclusive, &code)) return code;
  return inner_.CreateExclusive(path, content, access);
}

DosError FaultHost::Open(std::string_view path, OpenMode mode, FileHandle* out) {
  // The two reading modes are the exceptions; a mode added later would count as changing until it
  // is listed here.
  if (mode != OpenMode::kRead && mode != OpenMode::kReadRegular) Changing();
  DosError code;
  if (Injected(kOpen, &code)) {
    *out = kNoHandle;
    return code;
  }
  return inner_.Open(path, mode, out);
}

DosError FaultHost::Read(FileHandle file, void* buffer, std::size_t size, std::size_t* got) {
  DosError code;
  if (Injected(kRead, &code)) {
    *got = 0;
    return code;
  }
  return inner_.Read(file, buffer, size, got);
}

DosError FaultHost::ReadAt(FileHandle file, int64_t position, void* buffer, std::size_t size,
                           std::size_t* got) {
  DosError code;
  if (Injected(kRead, &code)) {
    *got = 0;
    return code;
  }
  return inner_.ReadAt(file, position, buffer, size, got);
}

DosError FaultHost::Write(FileHandle file, const void* buffer, std::size_t size) {
  Changing();
  DosError code;
  if (Injected(kWrite, &code)) return code;
  return inner_.Write(file, buffer, size);
}

DosError FaultHost::WriteAt(FileHandle file, int64_t position, const void* buffer,
                            std::size_t size) {
  Changing();
  DosError code;
  // Shares the counter and the fault of Write: after FailNth(kWrite, 2, code), one Write followed
  // by one WriteAt makes the WriteAt fail.
  if (Injected(kWrite, &code)) return code;
  return inner_.WriteAt(file, position, buffer, size);
}

DosError FaultHost::Seek(FileHandle file, int64_t position) {
  DosError code;
  if (Injected(kSeek, &code)) return code;
  return inner_.Seek(file, position);
}

DosError FaultHost::FileSize(FileHandle file, int64_t* size) {
  DosError code;
  if (Injected(kFileSize, &code)) return code;
  return inner_.FileSize(file, size);
}

// Faults in the size of an open file reach this too.
DosError FaultHost::FileInfo(FileHandle file, DirEntry* out) {
  DosError code;
  if (Injected(kFileSize, &code)) return code;
  return inner_.FileInfo(file, out);
}

DosError FaultHost::MapForRead(FileHandle file, int64_t offset, std::size_t length,
                               std::unique_ptr<FileView>* out) {
  DosError code;
  if (Injected(kMapForRead, &code)) {
    // Any view the caller still held there is released, so a failed mapping leaves a null pointer.
    out->reset();
    return code;
  }
  return inner_.MapForRead(file, offset, length, out);
}

DosError FaultHost::Truncate(FileHandle file, int64_t size) {
  Changing();
  DosError code;
  if (Injected(kTruncate, &code)) return code;
  return inner_.Truncate(file, size);
}

// Not a changing call: a crash right before it leaves what one right after
// the last write leaves.
DosError FaultHost::Sync(FileHandle file) {
  DosError code;
  if (Injected(kSync, &code)) return code;
  return inner_.Sync(file);
}

// Like Sync, this can be made to fail but is not a changing call, so it does not shift the crash
// points.
DosError FaultHost::Lock(FileHandle file) {
  DosError code;
  if (Injected(kLock, &code)) return code;
  return inner_.Lock(file);
}

DosError FaultHost::Close(FileHandle file) {
  DosError code;
  if (Injected(kClose, &code)) {
    // The handle is released all the same, as a failed close releases it.
    inner_.Close(file);
    return code;
  }
  return inner_.Close(file);
}

DosError FaultHost::RunProgram(const ProgramCall& call) {
  // Recorded before the fault check, so a call made to fail is in the list too. What the program
  // itself changes on disk does not enter changing_calls_.
  program_calls_.push_back(call);
  DosError code;
  if (Injected(kRunProgram, &code)) return code;
  return inner_.RunProgram(call);
}

std::string FaultHost::GetEnv(std::string_view name, bool* found) {
  return inner_.GetEnv(name, found);
}

// From here to FreeMemory the calls go straight through, so a test sees the wrapped host's real
// time and sleeps.
int FaultHost::ProcessId() { return inner_.ProcessId(); }
bool FaultHost::ProcessExists(int pid) { return inner_.ProcessExists(pid); }

LocalTime FaultHost::Now() {
  LocalTime now = inner_.Now();
  if (clock_shift_ == 0) return now;
  LocalTime later = inner_.LocalTimeAt(now.unix_seconds + clock_shift_);
  later.hundredths = now.hundredths;
  return later;
}

LocalTime FaultHost::LocalTimeAt(int64_t unix_seconds) { return inner_.LocalTimeAt(unix_seconds); }
void FaultHost::SleepMs(int milliseconds) { inner_.SleepMs(milliseconds); }
int64_t FaultHost::FreeMemory() { return inner_.FreeMemory(); }

DosError FaultHost::ConsoleWrite(std::string_view text) {
  DosError code;
  // A failed write leaves no trace: its text is neither collected nor printed.
  if (Injected(kConsoleWrite, &code)) return code;
  console_.append(text);
  if (console_mode_ == ConsoleMode::kCaptureAndPrint) return inner_.ConsoleWrite(text);
  return kDosOk;
}

DosError FaultHost::ConsoleFlush() {
  // Flushing has no operation of its own and cannot be made to fail. When text is only collected,
  // nothing was passed on that needs flushing.
  if (console_mode_ == ConsoleMode::kCaptureAndPrint) return inner_.ConsoleFlush();
  return kDosOk;
}

}  // namespace orvane
