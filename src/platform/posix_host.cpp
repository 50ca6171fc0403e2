#include "platform/posix_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "platform/dir_cache.h"
#include "platform/dos_case.h"
#include "platform/dos_wildcard.h"
#include "platform/entry_types.h"
#include "platform/error_mapping.h"
#include "platform/memory_figure.h"
#include "platform/path_mapping.h"
#include "platform/posix_calls.h"
#include "platform/process_info.h"
#include "platform/program_runner.h"
#include "platform/read_mapping.h"
#include "platform/whole_file_create.h"

namespace orvane {

namespace {

DosError PathError(int err) { return DosErrorFromErrno(err, HostCall::kPath); }

// For a call on a directory, or on a name in one the host has found: a
// missing entry is a missing directory of the path.
DosError DirectoryError(int err) { return err == ENOENT ? kDosPathNotFound : PathError(err); }

// A missing entry whose directory vanished under a cached lookup is "path not
// found"; otherwise "file not found".
DosError MissingEntryError(const Resolved& entry) {
  return access(std::string(entry.dir()).c_str(), F_OK) == 0 ? kDosFileNotFound : kDosPathNotFound;
}

// The modes that take a regular file alone: no link followed, no pipe or
// device waited on.
bool RegularOnly(OpenMode mode) {
  return mode == OpenMode::kReadRegular || mode == OpenMode::kReadWriteRegular;
}

// DOS search rules: hidden, system and directory entries are found only by
// a search whose attributes ask for them.
bool LeftOutOfSearch(uint8_t found, uint8_t attributes) {
  return (found & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) != 0;
}

// Stats of the entries of one directory, as a stat sees them (links
// followed), taken against the directory opened at the first of them: that
// spares a walk of the whole path for each.
class EntryStats {
 public:
  explicit EntryStats(const std::string& dir) : dir_(dir) {}
  ~EntryStats() {
    if (fd_ >= 0) close(fd_);
  }
  EntryStats(const EntryStats&) = delete;
  EntryStats& operator=(const EntryStats&) = delete;

  // False when the entry is gone, or a dead link.
  bool Of(const std::string& name, struct stat* info) {
    if (!opened_) {
      fd_ = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      opened_ = true;
    }
    return (fd_ >= 0 ? fstatat(fd_, name.c_str(), info, 0)
                     : ::stat(JoinPath(dir_, name).c_str(), info)) == 0;
  }

 private:
  const std::string& dir_;
  int fd_ = -1;
  bool opened_ = false;
};

class PosixHost final : public Host {
 public:
  PosixHost() : cwd_(CurrentDirectory()), memory_at_start_(SystemAvailableMemory()) {}

  std::string AbsolutePath(std::string_view path) override {
    MappedPath mapped = Map(path);
    if (!mapped.ok) return {};
    if (mapped.trailing_separator && mapped.absolute != "/") mapped.absolute.push_back('/');
    return mapped.absolute;
  }

  std::string HostPath(std::string_view path) override {
    MappedPath mapped = Map(path);
    if (!mapped.ok) return {};
    Resolved entry = cache_.Resolve(mapped.absolute, StatEntry::kWhenKindUnknown);
    std::string result = entry.error == kDosOk ? entry.path : mapped.absolute;
    if (mapped.trailing_separator && result != "/") result.push_back('/');
    return result;
  }

  std::string CurrentDir() override { return cwd_; }

  void TakeNamesExactly(std::string_view path) override {
    MappedPath mapped = Map(path);
    if (!mapped.ok) return;
    // Lookups meet the directory under the name it has on disk.
    std::string actual;
    cache_.TakeExactly(cache_.ResolveDir(mapped.absolute, &actual) ? actual : mapped.absolute);
  }

  DosError ChangeDir(std::string_view path) override {
    MappedPath mapped = Map(path);
    std::string actual;
    if (!mapped.ok || !cache_.ResolveDir(mapped.absolute, &actual)) return kDosPathNotFound;
    cwd_ = actual;
    mapped_dirs_.clear();
    return kDosOk;
  }

  DosError Stat(std::string_view path, DirEntry* out) override {
    Resolved entry = Find(path);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    *out = EntryOf(entry.info, entry.name());
    return kDosOk;
  }

  DosError ChangeTime(std::string_view path, FileStamp* changed) override {
    Resolved entry = Find(path, StatEntry::kWhenKindUnknown);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    struct stat info {};
    if (lstat(entry.path.c_str(), &info) != 0) {
      return errno == ENOENT ? MissingEntryError(entry) : PathError(errno);
    }
    if (!S_ISREG(info.st_mode)) return kDosFileNotFound;
    *changed = {static_cast<int64_t>(info.st_ctim.tv_sec),
                static_cast<int64_t>(info.st_ctim.tv_nsec)};
    return kDosOk;
  }

  DosError AccessForWriting(std::string_view path) override {
    Resolved entry = Find(path, StatEntry::kWhenKindUnknown);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return MissingEntryError(entry);
    // The effective ids decide, as for the calls that would write.
    const int wanted = W_OK | (entry.kind == EntryKind::kDirectory ? X_OK : 0);
    if (faccessat(AT_FDCWD, entry.path.c_str(), wanted, AT_EACCESS) != 0) return PathError(errno);
    return kDosOk;
  }

  DosError ProbeName(std::string_view path, bool* is_directory, std::string* stored) override {
    Resolved entry = Find(path, StatEntry::kWhenKindUnknown);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    *is_directory = entry.kind == EntryKind::kDirectory;
    stored->assign(entry.name());
    return kDosOk;
  }

  DosError FindFiles(std::string_view pattern, uint8_t attributes,
                     std::vector<DirEntry>* out) override {
    out->clear();
    std::string dir;
    std::string mask;
    if (!SearchPlace(pattern, &dir, &mask)) return kDosPathNotFound;
    std::vector<std::string> names;
    auto take = [&](std::string_view name) {
      if (DosWildcardMatch(mask, name)) names.emplace_back(name);
    };
    if (cache_.IsExact(dir)) {
      // Read, and kept by nobody.
      int err = ReadDirectory(dir, [&](std::string_view name, EntryKind) {
        if (!mask.empty()) take(name);
      });
      if (err != 0) return DirectoryError(err);
    } else {
      // A search always reads the directory itself, and leaves the listing
      // fresh for the lookups that follow it.
      int err = cache_.Reload(dir);
      if (err != 0) return DirectoryError(err);
      if (mask.empty()) return kDosOk;
      cache_.ForEachName(dir, take);
    }
    EntryStats stats(dir);
    for (const std::string& name : names) {
      struct stat info {};
      if (!stats.Of(name, &info)) continue;
      DirEntry entry = EntryOf(info, name);
      if (LeftOutOfSearch(entry.attributes, attributes)) continue;
      out->push_back(std::move(entry));
    }
    std::sort(out->begin(), out->end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return kDosOk;
  }

  DosError FindFileNames(std::string_view pattern, uint8_t attributes, NameList* out) override {
    out->Clear();
    std::string dir;
    std::string mask;
    if (!SearchPlace(pattern, &dir, &mask)) return kDosPathNotFound;
    // A listing already loaded is read afresh, as by FindFiles; otherwise
    // none is made: lookups of exact names need none, and one that misses
    // reads the directory then.
    const bool listed = cache_.HasListing(dir);
    if (listed) cache_.Restart(dir);
    EntryStats stats(dir);
    int err = ReadDirectory(dir, [&](std::string_view name, EntryKind kind) {
      if (listed) cache_.Added(dir, name, kind);
      if (mask.empty() || !DosWildcardMatch(mask, name)) return;
      uint8_t found = 0;
      if (kind == EntryKind::kUnknown) {
        // A link, a device or an untyped entry: its target decides; a dead
        // link is left out.
        struct stat info {};
        if (!stats.Of(std::string(name), &info)) return;
        found = AttributesOf(info, name);
      } else {
        found = kind == EntryKind::kDirectory ? kAttrDirectory : kAttrArchive;
        if (name.front() == '.') found |= kAttrHidden;
      }
      if (LeftOutOfSearch(found, attributes)) return;
      out->Add(name);
    });
    if (err != 0) {
      cache_.Forget(dir);
      return DirectoryError(err);
    }
    out->Sort();
    return kDosOk;
  }

  DosError EntryTypeOf(std::string_view path, EntryType* out) override {
    *out = EntryType::kMissing;
    MappedPath mapped = Map(path);
    std::string dir;
    if (!mapped.ok || !cache_.ResolveDir(std::string(ParentOf(mapped.absolute)), &dir)) {
      return kDosPathNotFound;
    }
    const std::string_view name = LastComponentOf(mapped.absolute);
    if (name.empty()) {
      *out = EntryType::kDirectory;  // the root
      return kDosOk;
    }
    int err = EntryTypeAt(JoinPath(dir, name), out);
    std::string stored;
    // The exact name first, as every lookup takes it; then the listing,
    // which also holds the dead links a lookup does not find.
    if (err == 0 && *out == EntryType::kMissing && cache_.ListedName(dir, name, &stored) &&
        stored != name) {
      err = EntryTypeAt(JoinPath(dir, stored), out);
    }
    return err == 0 ? kDosOk : PathError(err);
  }

  DosError FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) override {
    out->clear();
    MappedPath mapped = Map(dir);
    std::string actual;
    if (!mapped.ok || !cache_.ResolveDir(mapped.absolute, &actual)) return kDosPathNotFound;
    int err = ListUnplainEntries(actual, out);
    return err == 0 ? kDosOk : DirectoryError(err);
  }

  DosError DiskPlaceOf(std::string_view path, DiskPlace* out) override {
    MappedPath mapped = Map(path);
    if (!mapped.ok) return kDosPathNotFound;
    std::string at = mapped.absolute;
    std::string to_make;
    for (;;) {
      Resolved entry = cache_.Resolve(at, StatEntry::kAlways);
      if (entry.error == kDosOk && entry.exists) {
        out->device = static_cast<uint64_t>(entry.info.st_dev);
        out->inode = static_cast<uint64_t>(entry.info.st_ino);
        out->to_make = std::move(to_make);
        return kDosOk;
      }
      // The root always exists; a root that cannot be looked at ends here.
      if (at == "/") return kDosPathNotFound;
      std::string name = DosFoldName(LastComponentOf(at));
      to_make = to_make.empty() ? std::move(name) : name + "/" + to_make;
      at = std::string(ParentOf(at));
    }
  }

  DosError MakeDir(std::string_view path) override { return MakeDirWithMode(path, 0777); }

  DosError MakePrivateDir(std::string_view path) override {
    // A umask only takes bits away: the group and others get none, whatever
    // it is.
    return MakeDirWithMode(path, 0700);
  }

  DosError Rename(std::string_view from, std::string_view to) override {
    // A file just looked at (the inbound file being filed) is moved without
    // another look; the rename itself finds one that went meanwhile.
    Resolved source = Find(from, StatEntry::kUnlessUnlisted);
    if (source.error == kDosOk && source.kind == EntryKind::kUnknown) {
      source = Find(from, StatEntry::kWhenKindUnknown);
    }
    if (source.error != kDosOk) return source.error;
    if (!source.exists) return kDosFileNotFound;
    // An existing target that the listing lacks is refused by the rename.
    // A plain name in a directory whose mapping is known is looked up there.
    Resolved target;
    std::string new_name;
    std::string_view target_dir;
    std::string_view target_name;
    MappedDir* known =
        SplitPlainName(to, &target_dir, &target_name) ? KnownDir(target_dir) : nullptr;
    if (known != nullptr) {
      target = cache_.ResolveName(*known, target_name, StatEntry::kWhenKindUnknown,
                                  MissingNames::kTrustListing);
      new_name.assign(target_name);
    } else {
      MappedPath mapped_target = Map(to);
      if (!mapped_target.ok) return kDosPathNotFound;
      target = cache_.Resolve(mapped_target.absolute, StatEntry::kWhenKindUnknown,
                              MissingNames::kTrustListing);
      new_name.assign(LastComponentOf(mapped_target.absolute));
    }
    if (target.error != kDosOk) return target.error;
    if (new_name.empty()) return kDosAccessDenied;
    if (target.exists) {
      // The only existing target allowed is the source itself under another
      // case: a change of case of its name.
      if (target.path != source.path || new_name == source.name()) return kDosAccessDenied;
    }
    std::string new_path = JoinPath(target.dir(), new_name);
    int err = RenameNoReplace(source.path, new_path, source.kind == EntryKind::kDirectory);
    if (err == EEXIST) {
      // Made behind the host's back: the target's listing was untrue.
      cache_.Forget(target.dir());
      return kDosAccessDenied;
    }
    if (err != 0) return RenameError(err, source);
    NoteMoved(source, target.dir(), new_name);
    return kDosOk;
  }

  DosError RenameReplacing(std::string_view from, std::string_view to) override {
    Resolved source = Find(from, StatEntry::kWhenKindUnknown);
    if (source.error != kDosOk) return source.error;
    if (!source.exists) return kDosFileNotFound;
    Resolved target = Find(to, StatEntry::kWhenKindUnknown, MissingNames::kTrustListing);
    if (target.error != kDosOk) return target.error;
    if (target.name().empty()) return kDosAccessDenied;
    if (target.path == source.path) return kDosOk;
    if (rename(source.path.c_str(), target.path.c_str()) != 0) {
      return RenameError(errno, source);
    }
    NoteMoved(source, target.dir(), target.name());
    return kDosOk;
  }

  DosError Delete(std::string_view path) override {
    Resolved entry = Find(path);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    if (S_ISDIR(entry.info.st_mode)) return kDosAccessDenied;
    // DOS refuses to delete a read-only file; ForceDelete clears the bit first.
    if (IsReadOnly(entry.info)) return kDosAccessDenied;
    return Unlink(entry);
  }

  DosError DeleteWritable(std::string_view path) override {
    // A file just opened is taken as there without a look; the unlink
    // itself finds one that went meanwhile. Unless the host knows the entry
    // for a file, the whole check of Delete decides.
    Resolved entry = Find(path, StatEntry::kUnlessUnlisted);
    if (entry.error != kDosOk || !entry.exists || entry.kind != EntryKind::kFile) {
      return Delete(path);
    }
    return Unlink(entry);
  }

  DosError SetReadOnly(std::string_view path, bool read_only) override {
    Resolved entry = Find(path);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    mode_t mode = entry.info.st_mode & 07777;
    mode = read_only ? (mode & ~kAnyWrite) : (mode | S_IWUSR);
    if (chmod(entry.path.c_str(), mode) != 0) return PathError(errno);
    return kDosOk;
  }

  DosError RemoveTree(std::string_view path) override {
    Resolved entry = Find(path);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    if (!S_ISDIR(entry.info.st_mode) || entry.name().empty()) return kDosPathNotFound;
    int err = RemoveDirectoryTree(std::string(entry.dir()), std::string(entry.name()));
    // Whatever went, went below this directory and in it.
    cache_.Clear();
    if (err == ENOTDIR) return kDosPathNotFound;
    return err == 0 ? kDosOk : PathError(err);
  }

  DosError SetStamp(std::string_view path, const FileStamp& stamp) override {
    Resolved entry = Find(path);
    if (entry.error != kDosOk) return entry.error;
    if (!entry.exists) return kDosFileNotFound;
    if (stamp.nanoseconds < 0 || stamp.nanoseconds > 999999999) return kDosAccessDenied;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(stamp.seconds);
    times[1].tv_nsec = static_cast<long>(stamp.nanoseconds);
    if (utimensat(AT_FDCWD, entry.path.c_str(), times, 0) != 0) return PathError(errno);
    return kDosOk;
  }

  DosError CreateExclusive(std::string_view path, std::string_view content,
                           FileAccess access) override {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return kDosAccessDenied;
    // A name the listing holds under any case counts as taken, as on DOS.
    // In a directory of the program's own the create itself refuses a name
    // that is there, and needs no look before it.
    MappedPath mapped = Map(path);
    const bool exact = mapped.ok && cache_.IsExact(std::string(ParentOf(mapped.absolute)));
    Resolved entry = Find(path, StatEntry::kWhenKindUnknown,
                          exact ? MissingNames::kTrustListing : MissingNames::kProbeDisk);
    if (entry.error != kDosOk) return entry.error;
    if (entry.name().empty()) return kDosAccessDenied;
    if (entry.exists) return kDosFileExists;
    DosError error = CreateWholeFile(std::string(entry.dir()), entry.path, content, access);
    if (error == kDosFileExists) cache_.Forget(entry.dir());  // made behind the host's back
    if (error != kDosOk) return error;
    cache_.Added(entry.dir(), entry.name(), EntryKind::kFile);
    return kDosOk;
  }

  DosError Open(std::string_view path, OpenMode mode, FileHandle* out) override {
    return OpenFile(path, mode, out, nullptr);
  }

  DosError OpenLocked(std::string_view path, FileHandle* out, DirEntry* found) override {
    // The look at the file under the lock tells the read-only attribute
    // too: one look instead of one at opening and one once locked.
    DosError error = OpenFile(path, OpenMode::kReadWrite, out, nullptr, ReadOnlyCheck::kByCaller);
    if (error != kDosOk) return error;
    error = Lock(*out);
    // Only a lock held elsewhere stops the caller.
    if (error != kDosAccessDenied) {
      error = FileInfo(*out, found);
      if (error == kDosOk && (found->attributes & kAttrReadOnly) != 0) error = kDosAccessDenied;
    }
    if (error != kDosOk) {
      Close(*out);
      *out = kNoHandle;
    }
    return error;
  }

  DosError OpenRegular(std::string_view path, FileHandle* out, DirEntry* found) override {
    struct stat info {};
    DosError error = OpenFile(path, OpenMode::kReadRegular, out, &info);
    if (error == kDosOk) *found = EntryOf(info, "");
    return error;
  }

  DosError Read(FileHandle file, void* buffer, std::size_t size, std::size_t* got) override {
    *got = 0;
    for (;;) {
      ssize_t n = read(file, buffer, size);
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return kDosOk;
      }
      if (errno != EINTR) return DosErrorFromErrno(errno, HostCall::kRead);
    }
  }

  DosError ReadAt(FileHandle file, int64_t position, void* buffer, std::size_t size,
                  std::size_t* got) override {
    *got = 0;
    if (position < 0) return kDosAccessDenied;
    for (;;) {
      ssize_t n = pread(file, buffer, size, static_cast<off_t>(position));
      if (n >= 0) {
        *got = static_cast<std::size_t>(n);
        return kDosOk;
      }
      if (errno != EINTR) return DosErrorFromErrno(errno, HostCall::kRead);
    }
  }

  DosError Write(FileHandle file, const void* buffer, std::size_t size) override {
    Used(file);
    return WriteAll(file, buffer, size);
  }

  DosError WriteAt(FileHandle file, int64_t position, const void* buffer,
                   std::size_t size) override {
    if (position < 0) return kDosAccessDenied;
    Used(file);
    return WriteAllAt(file, position, buffer, size);
  }

  DosError Seek(FileHandle file, int64_t position) override {
    off_t at = position < 0 ? lseek(file, 0, SEEK_END)
                            : lseek(file, static_cast<off_t>(position), SEEK_SET);
    return at < 0 ? PathError(errno) : kDosOk;
  }

  DosError FileSize(FileHandle file, int64_t* size) override {
    DirEntry entry;
    DosError error = FileInfo(file, &entry);
    if (error == kDosOk) *size = entry.size;
    return error;
  }

  DosError FileInfo(FileHandle file, DirEntry* out) override {
    if (file != kNoHandle && opened_.file == file) {
      *out = opened_.entry;
      return kDosOk;
    }
    struct stat info {};
    if (fstat(file, &info) != 0) return PathError(errno);
    *out = EntryOf(info, "");
    return kDosOk;
  }

  DosError Truncate(FileHandle file, int64_t size) override {
    if (size < 0) return kDosAccessDenied;
    Used(file);
    if (ftruncate(file, static_cast<off_t>(size)) != 0) {
      return DosErrorFromErrno(errno, HostCall::kWrite);
    }
    return kDosOk;
  }

  DosError Sync(FileHandle file) override {
    if (fsync(file) == 0) return kDosOk;
    return DosErrorFromErrno(errno, HostCall::kWrite);
  }

  DosError Lock(FileHandle file) override {
    // What another process wrote before the lock was taken counts.
    Used(file);
    for (;;) {
      if (flock(file, LOCK_EX | LOCK_NB) == 0) return kDosOk;
      if (errno == EINTR) continue;
      // Held by another process: DOS's sharing violation reads as access denied.
      if (errno == EWOULDBLOCK) return kDosAccessDenied;
      return PathError(errno);
    }
  }

  DosError Close(FileHandle file) override {
    Used(file);
    if (close(file) == 0) return kDosOk;
    // After EINTR the descriptor is gone on Linux; retrying could close another.
    if (errno == EINTR) return kDosOk;
    if (errno == EBADF) return kDosInvalidHandle;
    return DosErrorFromErrno(errno, HostCall::kWrite);
  }

  DosError MapForRead(FileHandle file, int64_t offset, std::size_t length,
                      std::unique_ptr<FileView>* out) override {
    return MapFileForRead(file, offset, length, out);
  }

  DosError RunProgram(const ProgramCall& call) override {
    Resolved program = Find(call.program);
    if (program.error != kDosOk) return program.error;
    if (!program.exists) return kDosFileNotFound;
    if (!S_ISREG(program.info.st_mode) || access(program.path.c_str(), X_OK) != 0) {
      return kDosAccessDenied;
    }
    std::string working_dir = cwd_;
    if (!call.working_dir.empty()) {
      MappedPath mapped = Map(call.working_dir);
      if (!mapped.ok || !cache_.ResolveDir(mapped.absolute, &working_dir)) return kDosPathNotFound;
    }
    DosError result = RunChildProgram(program.path, call.arguments, working_dir,
                                      call.timeout_seconds, call.max_file_size);
    // The child may have made or removed anything (an archiver unpacks into
    // a directory the program then searches): read listings again.
    cache_.Clear();
    return result;
  }

  std::string GetEnv(std::string_view name, bool* found) override {
    const char* value = std::getenv(std::string(name).c_str());
    if (found != nullptr) *found = value != nullptr;
    return value == nullptr ? std::string() : std::string(value);
  }

  LocalTime Now() override { return LocalNow(); }

  void SleepMs(int milliseconds) override { SleepFor(milliseconds); }

  int64_t FreeMemory() override { return std::max<int64_t>(0, memory_at_start_ - HeapInUse()); }

  DosError ConsoleWrite(std::string_view text) override {
    return WriteAll(STDOUT_FILENO, text.data(), text.size());
  }

  // Console text goes out with each write; there is nothing held back.
  DosError ConsoleFlush() override { return kDosOk; }

 private:
  // The directory a search pattern names (its host path) and the mask of
  // its last component (empty for a pattern that ends with a separator).
  bool SearchPlace(std::string_view pattern, std::string* dir, std::string* mask) {
    MappedPath mapped = Map(pattern);
    if (!mapped.ok) return false;
    std::string dir_given =
        mapped.trailing_separator ? mapped.absolute : std::string(ParentOf(mapped.absolute));
    *mask =
        mapped.trailing_separator ? std::string() : std::string(LastComponentOf(mapped.absolute));
    return cache_.ResolveDir(dir_given, dir);
  }

  // Unlinks the resolved file, which the caller found fit to delete; one
  // that went meanwhile is missing.
  DosError Unlink(const Resolved& entry) {
    if (unlink(entry.path.c_str()) != 0) {
      return errno == ENOENT ? MissingEntryError(entry) : PathError(errno);
    }
    cache_.Removed(entry.dir(), entry.name());
    return kDosOk;
  }

  DosError MakeDirWithMode(std::string_view path, mode_t mode) {
    Resolved entry = Find(path, StatEntry::kWhenKindUnknown);
    if (entry.error != kDosOk) return entry.error;
    if (entry.exists || entry.name().empty()) return kDosAccessDenied;
    if (mkdir(entry.path.c_str(), mode) != 0) return DirectoryError(errno);
    cache_.Added(entry.dir(), entry.name(), EntryKind::kDirectory);
    return kDosOk;
  }

  // Whether an open for writing looks at the file's read-only attribute
  // itself, or leaves that to a look its caller takes anyway.
  enum class ReadOnlyCheck { kAtOpen, kByCaller };
  // Open; for kReadRegular `regular_info` (when given) gets the handle's stat.
  DosError OpenFile(std::string_view path, OpenMode mode, FileHandle* out,
                    struct stat* regular_info, ReadOnlyCheck check = ReadOnlyCheck::kAtOpen) {
    *out = kNoHandle;
    const bool creating = mode == OpenMode::kCreate || mode == OpenMode::kCreatePrivate;
    const bool private_file = mode == OpenMode::kCreatePrivate;
    // The first attempt trusts the listings; when the disk proves one untrue
    // (the entry is gone, or a missing one is there), it is read again.
    for (int attempt = 0;; ++attempt) {
      const bool trusting = attempt == 0;
      // Truncating must never reach a read-only file: an existing entry is
      // looked at before it is created over.
      // A create trusts the listing for a missing name: the exclusive
      // create below refuses one that is there after all.
      // A regular file opened for reading is taken by its exact name first:
      // the check of the handle tells what it is, and a name that is not
      // there is looked for again, case-blind.
      const StatEntry stat = creating || !trusting ? StatEntry::kAlways
                             : RegularOnly(mode)   ? StatEntry::kUnlessUnlisted
                                                   : StatEntry::kWhenKindUnknown;
      Resolved entry =
          Find(path, stat,
               creating && trusting ? MissingNames::kTrustListing : MissingNames::kProbeDisk);
      if (entry.error != kDosOk) return entry.error;
      if (entry.name().empty()) return kDosAccessDenied;
      const bool reading = mode == OpenMode::kRead || mode == OpenMode::kReadRegular;
      if (entry.exists) {
        if (entry.kind == EntryKind::kDirectory) {
          return RegularOnly(mode) ? kDosFileNotFound : kDosAccessDenied;
        }
        if (entry.has_info && !reading && IsReadOnly(entry.info)) {
          return kDosAccessDenied;
        }
      } else if (!creating) {
        return kDosFileNotFound;
      }
      int flags = O_CLOEXEC | O_NOCTTY;
      switch (mode) {
        case OpenMode::kRead:
          flags |= O_RDONLY;
          break;
        case OpenMode::kReadRegular:
          // O_NONBLOCK: opening a pipe or a device must not wait for a peer.
          flags |= O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
          break;
        case OpenMode::kReadWrite:
          flags |= O_RDWR;
          break;
        case OpenMode::kReadWriteRegular:
          flags |= O_RDWR | O_NOFOLLOW | O_NONBLOCK;
          break;
        case OpenMode::kCreate:
        case OpenMode::kCreatePrivate:
          // A name the listing lacks is made new; should it be there after
          // all, the exclusive create says so instead of truncating it.
          flags |= O_RDWR | O_CREAT | (entry.exists ? O_TRUNC : trusting ? O_EXCL : O_TRUNC);
          break;
      }
      int fd = open(entry.path.c_str(), flags, private_file ? 0600 : 0666);
      if (fd < 0) {
        int err = errno;
        if (trusting && ((err == ENOENT && entry.exists) || (err == EEXIST && !entry.exists))) {
          cache_.Forget(entry.dir());
          continue;
        }
        if (err == ENOENT) return entry.exists ? MissingEntryError(entry) : kDosPathNotFound;
        // The entry is a link.
        if ((err == ELOOP || err == EISDIR) && RegularOnly(mode)) return kDosFileNotFound;
        return PathError(err);
      }
      if (RegularOnly(mode)) {
        // What the handle is, not what the name was a moment ago, decides.
        struct stat own_info {};
        struct stat& info = regular_info != nullptr ? *regular_info : own_info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
          close(fd);
          return kDosFileNotFound;
        }
        cache_.Seen(entry.dir(), entry.path, EntryKind::kFile);
      }
      if (entry.exists && !entry.has_info && !reading && check == ReadOnlyCheck::kAtOpen) {
        // Writing needs the read-only bit, read from the open file.
        struct stat info {};
        if (fstat(fd, &info) != 0 || IsReadOnly(info)) {
          close(fd);
          return kDosAccessDenied;
        }
        // What it showed answers FileInfo until the handle is used.
        opened_ = OpenedInfo{fd, EntryOf(info, "")};
      }
      // An existing file keeps its mode through O_TRUNC; a secret must not.
      if (private_file && fchmod(fd, 0600) != 0) {
        int err = errno;
        close(fd);
        return PathError(err);
      }
      if (!entry.exists) cache_.Added(entry.dir(), entry.name(), EntryKind::kFile);
      *out = fd;
      return kDosOk;
    }
  }

  // Most paths are a directory the run names again and again and a plain
  // name in it: the directory's mapping is kept, and the name added to it.
  MappedPath Map(std::string_view path) {
    std::string_view dir;
    std::string_view name;
    if (!SplitPlainName(path, &dir, &name)) return MapPath(path, cwd_, DriveFromEnvironment);
    if (const MappedDir* known = KnownDir(dir)) {
      MappedPath mapped;
      mapped.ok = true;
      mapped.absolute = JoinPath(known->mapped, name);
      return mapped;
    }
    MappedPath mapped = MapPath(path, cwd_, DriveFromEnvironment);
    // A path that maps holds no NUL.
    if (mapped.ok) {
      // The directories a run names are its own and its areas'; one that
      // names ever new ones starts the memo again rather than grow it.
      if (mapped_dirs_.size() >= kMappedDirs) mapped_dirs_.clear();
      MappedDir known;
      known.mapped = ParentOf(mapped.absolute);
      mapped_dirs_.emplace(std::string(dir), std::move(known));
    }
    return mapped;
  }
  // A relative path that ends in a plain name (not "." or ".."): its
  // directory part, with the separator, and the name.
  static bool SplitPlainName(std::string_view path, std::string_view* dir, std::string_view* name) {
    std::size_t separator = path.size();
    while (separator > 0 && path[separator - 1] != '/' && path[separator - 1] != '\\') {
      --separator;
    }
    if (separator == 0 || separator == path.size() || path.size() > kMaxHostPath ||
        path[0] == '/' || (path.size() >= 2 && path[1] == ':')) {
      return false;
    }
    *name = path.substr(separator);
    *dir = path.substr(0, separator);
    return *name != "." && *name != ".." && name->find('\0') == std::string_view::npos;
  }
  // What a relative directory (as given, with its separator) was mapped
  // to, or null while it is not known.
  MappedDir* KnownDir(std::string_view dir) {
    auto known = mapped_dirs_.find(dir);
    return known == mapped_dirs_.end() ? nullptr : &known->second;
  }
  // Relative directories as given (with their separator) and what they map
  // to against the current directory; forgotten when it changes.
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  static constexpr std::size_t kMappedDirs = 256;
  std::unordered_map<std::string, MappedDir, ViewHash, std::equal_to<>> mapped_dirs_;

  Resolved Find(std::string_view path, StatEntry stat = StatEntry::kAlways,
                MissingNames missing = MissingNames::kProbeDisk) {
    // A plain name in a directory whose mapping is known is looked up in it
    // without the whole path made and taken apart again.
    std::string_view dir;
    std::string_view name;
    if (SplitPlainName(path, &dir, &name)) {
      if (MappedDir* known = KnownDir(dir)) {
        return cache_.ResolveName(*known, name, stat, missing);
      }
    }
    MappedPath mapped = Map(path);
    if (!mapped.ok) {
      Resolved refused;
      refused.error = kDosPathNotFound;
      return refused;
    }
    Resolved entry = cache_.Resolve(mapped.absolute, stat, missing);
    // "NAME\" names a directory; on a file it leads nowhere, as on DOS.
    if (mapped.trailing_separator && entry.exists && entry.kind != EntryKind::kDirectory) {
      entry.error = kDosPathNotFound;
      entry.exists = false;
    }
    return entry;
  }

  DosError RenameError(int err, const Resolved& source) {
    if (err != ENOENT) return PathError(err);
    // The source's listing may be what was untrue.
    cache_.Forget(source.dir());
    return access(source.path.c_str(), F_OK) == 0 ? kDosPathNotFound : MissingEntryError(source);
  }

  void NoteMoved(const Resolved& source, std::string_view dir, std::string_view name) {
    if (source.kind == EntryKind::kDirectory) {
      // Every path below the directory has moved with it.
      cache_.Clear();
      return;
    }
    cache_.Removed(source.dir(), source.name());
    cache_.Added(dir, name, source.kind);
  }

  // The stat taken when a file was opened for writing, which FileInfo and
  // FileSize give until the handle is written, cut, locked or closed: no
  // second fstat a moment after the first.
  struct OpenedInfo {
    FileHandle file = kNoHandle;
    DirEntry entry;
  };
  void Used(FileHandle file) {
    if (opened_.file == file) opened_ = OpenedInfo{};
  }

  std::string cwd_;
  DirCache cache_;
  OpenedInfo opened_;
  int64_t memory_at_start_;
};

}  // namespace

std::unique_ptr<Host> MakePosixHost() { return std::make_unique<PosixHost>(); }

}  // namespace orvane
