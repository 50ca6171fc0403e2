// The one door to the operating system. Everything above src/platform speaks
// DOS semantics through this interface: case-blind names, attributes, 8.3
// wildcard searches and DOS error codes. PosixHost is the real implementation;
// tests wrap it (FaultHost) to make single calls fail or to end the process.
//
// Paths are the program's texts: '/' and '\' both separate directories, a
// leading "X:" names drive X (mapped through ORVANE_DRIVE_X), and a relative
// path is taken against the host's current directory. Every call that takes a
// path accepts at most kMaxHostPath characters and fails with
// kDosPathNotFound for a longer one; a path is never cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// DOS error codes as the host reports them (0 = success).
using DosError = uint16_t;
inline constexpr DosError kDosOk = 0;
inline constexpr DosError kDosFileNotFound = 2;
inline constexpr DosError kDosPathNotFound = 3;
inline constexpr DosError kDosTooManyOpenFiles = 4;
inline constexpr DosError kDosAccessDenied = 5;
inline constexpr DosError kDosInvalidHandle = 6;
inline constexpr DosError kDosNotEnoughMemory = 8;
inline constexpr DosError kDosNotSameDevice = 17;
inline constexpr DosError kDosFileExists = 80;
inline constexpr DosError kDosReadFault = 100;
inline constexpr DosError kDosWriteFault = 101;
inline constexpr DosError kDosWriteProtected = 150;

inline constexpr std::size_t kMaxHostPath = 255;

// DOS file attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
inline constexpr uint8_t kAttrAll = 0x3F;

// A file's modification time at full precision; {0, 0} stands for "no file".
// Stamps are compared only for equality, and equality is exact.
struct FileStamp {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  bool IsZero() const { return seconds == 0 && nanoseconds == 0; }
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Which file an entry or a handle is: the same for every name and handle of
// one file, and no other file's while it exists. A file held open is told to
// be the one its name still gives by comparing the two.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// One entry as a directory search or a stat reports it.
struct DirEntry {
  std::string name;  // as stored on disk
  int64_t size = 0;
  FileStamp stamp;
  uint8_t attributes = 0;
  FileId id;
};

// What an entry is itself: a symbolic link counts as a link, whatever it
// points to and whether it points anywhere.
enum class EntryType { kMissing, kFile, kDirectory, kLink, kOther };

// An entry of a directory and what it is itself.
struct TypedName {
  std::string name;  // as stored on disk
  EntryType type = EntryType::kOther;
  friend bool operator==(const TypedName&, const TypedName&) = default;
};

// Where a path leads on disk, links followed: the device and inode of the
// entry it names or, for a path not made yet, of the nearest entry above it
// that exists, with the names still to be made below that (a to z raised,
// '/' between them). Two paths with one place are, or will be once made, one
// directory, however they are spelled.
struct DiskPlace {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string to_make;
  friend bool operator==(const DiskPlace&, const DiskPlace&) = default;
};

// The names a search found, in one buffer: for searches of many entries
// where only the names are needed.
class NameList {
 public:
  void Clear();
  void Add(std::string_view name);
  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(places_[i].at, places_[i].length);
  }
  // Puts the names in byte order, once they are all there: the room left
  // over by adding them is given back, since the list is kept while its
  // names are worked through.
  void Sort();

 private:
  struct Place {
    uint32_t at = 0;
    uint32_t length = 0;
  };
  std::string bytes_;
  std::vector<Place> places_;
};

// The local clock, as DOS's date and time services give it.
struct LocalTime {
  int year = 1970;      // full year
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int day_of_week = 4;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  // The same moment for the world outside the station: seconds since
  // 1970-01-01 UTC, and local time minus UTC in minutes (TZUTC kludges and
  // TIC path lines need both).
  int64_t unix_seconds = 0;
  int utc_offset_minutes = 0;
};

enum class OpenMode {
  kRead,           // existing file, reading
  kReadWrite,      // existing file, reading and writing, positioned at 0
  kCreate,         // create, or truncate an existing file, for writing
  kCreatePrivate,  // as kCreate, readable and writable by the owner only
  // Existing file, reading, taken only when the entry itself is a regular
  // file: a link is not followed and a pipe or device is not waited on, and
  // anything but a regular file is 2 (file not found). For what a remote
  // sender put in the inbound.
  kReadRegular,
  // Existing file, reading and writing, positioned at 0, taken only when
  // the entry itself is a regular file, as kReadRegular: for a file of
  // outside content that is changed in place.
  kReadWriteRegular,
};

// Who may read a file the program creates.
enum class FileAccess {
  kEveryone,   // as the user's umask allows
  kOwnerOnly,  // the program's user alone
};

using FileHandle = int;
inline constexpr FileHandle kNoHandle = -1;

// A read-only view of bytes of an open file, as Host::MapForRead gives it.
// The bytes stay readable until the view is destroyed; closing the file does
// not end it.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual const uint8_t* data() const = 0;
  virtual std::size_t size() const = 0;
  // False once a part of the view was read after the file had shrunk below
  // it: those bytes read as zeros, are not the file's, and the reading is to
  // be taken as a read error. Ask after the bytes have been read.
  virtual bool Intact() const = 0;
};

// What RunProgram needs: the interpreter, its arguments, where it runs.
struct ProgramCall {
  std::string program;                 // host path of the interpreter
  std::vector<std::string> arguments;  // argv[1..]
  std::string working_dir;             // program text; empty = current directory
  int timeout_seconds = 300;           // then the child and its children are killed
  int64_t max_file_size = 0;           // > 0: no file the child writes grows past it
};

class Host {
 public:
  virtual ~Host() = default;

  // ---- paths --------------------------------------------------------------
  // The path made absolute against the current directory, '.' and '..'
  // resolved, '/' as separator, drive prefix replaced by its mapped directory.
  // Case is kept. Empty text for a path that cannot be mapped (unmapped drive,
  // too long).
  virtual std::string AbsolutePath(std::string_view path) = 0;
  // The host path that names the existing entry for `path` (the case-blind
  // match), or the absolute path as given when nothing matches. This is what
  // an outside program must be handed to open the same file.
  virtual std::string HostPath(std::string_view path) = 0;
  // The current directory as an absolute path, without trailing separator
  // (except for the root "/").
  virtual std::string CurrentDir() = 0;
  // Makes `path` current. 0, or 3 when it is no directory.
  virtual DosError ChangeDir(std::string_view path) = 0;

  // ---- queries ------------------------------------------------------------
  // Attributes, size and stamp of the entry for `path`. 0 on success; 2 when
  // the entry is missing, 3 when a directory on the way is missing.
  virtual DosError Stat(std::string_view path, DirEntry* out) = 0;
  // Entries of the directory part of `pattern` whose names match its last
  // component as DOS matches 8.3 names (case-blind, '*' and '?'), in byte
  // order of their names. Entries whose attributes carry a bit outside
  // `attributes` among hidden, system and directory are left out (DOS search
  // rules). A snapshot: later changes do not alter the returned list. 0 on
  // success, also for no match; 3 when the directory is missing.
  virtual DosError FindFiles(std::string_view pattern, uint8_t attributes,
                             std::vector<DirEntry>* out) = 0;
  // The names FindFiles would give, without the rest of each entry: a host
  // may then leave out a call per entry, and hold no listing of the
  // directory for the lookups that follow.
  virtual DosError FindFileNames(std::string_view pattern, uint8_t attributes, NameList* out);
  // Whether the program may write the existing entry for `path`: a file's
  // bytes, or a directory's entries (made and removed in it). Asks without
  // writing anything, for a check that must change nothing. 0 when it may;
  // 5 when the permissions refuse it, 150 on a read-only file system; 2
  // when the entry is missing, 3 when a directory on the way is. A host
  // that cannot tell answers 0 for every existing entry.
  virtual DosError AccessForWriting(std::string_view path);
  // Whether the entry for `path` exists, and whether it is a directory, as
  // cheaply as the host can tell: an entry that the host's listings hold may
  // be answered without asking the system. 0 when it exists; otherwise the
  // error Stat gives.
  virtual DosError Probe(std::string_view path, bool* is_directory) {
    std::string stored;
    return ProbeName(path, is_directory, &stored);
  }

  // When the regular file `path` last changed as an entry (its inode change
  // time): set as it was made, renamed or copied into its place, or had its
  // content or attributes changed; the time the station put the file where
  // it is, where its modification time is the sender's. A link is not
  // followed. 0 with *changed set; 2 when the entry is missing or is no
  // regular file (a link, a directory, a pipe, a device), 3 when a
  // directory on the way is missing.
  virtual DosError ChangeTime(std::string_view path, FileStamp* changed) = 0;

  // The program's own directory `dir` (made already or not yet) holds only
  // names the program gives its files, each in the one case it writes them:
  // a name in it is taken exactly, never matched case-blind, and no listing
  // of it is read or kept, so that a directory of many thousands of files
  // costs no memory. Searches of it still read it. A host that keeps no
  // listings has nothing to do.
  virtual void TakeNamesExactly(std::string_view /*dir*/) {}

  // Probe, and the entry's name as stored on disk.
  virtual DosError ProbeName(std::string_view path, bool* is_directory, std::string* stored) {
    DirEntry entry;
    DosError error = Stat(path, &entry);
    if (error != kDosOk) return error;
    *is_directory = (entry.attributes & kAttrDirectory) != 0;
    *stored = std::move(entry.name);
    return kDosOk;
  }

  // What the entry for `path` (its name matched case-blind) is itself, a
  // link not followed. 0 with *out set (kMissing when there is no entry); 3
  // when a directory on the way is missing.
  virtual DosError EntryTypeOf(std::string_view path, EntryType* out) = 0;
  // The entries of the directory `dir` that are no plain files (links to
  // anything, directories, pipes, sockets, devices), what each is itself, in
  // byte order of their names. 0, also when there is none; 3 when `dir` is
  // missing. Plain files cost nothing: a directory of many is read once.
  virtual DosError FindUnplainEntries(std::string_view dir, std::vector<TypedName>* out) = 0;
  // Where `path` leads on disk (DiskPlace). 0; 3 for a path the host cannot
  // map, or one whose existing part cannot be looked at.
  virtual DosError DiskPlaceOf(std::string_view path, DiskPlace* out) = 0;

  // ---- changing calls -----------------------------------------------------
  // Creates one directory level. 5 when it exists or cannot be made, 3 when
  // its parent is missing.
  virtual DosError MakeDir(std::string_view path) = 0;
  // As MakeDir, for the program's user alone (read, write and search),
  // whatever the umask: for a directory that holds links' passwords.
  virtual DosError MakePrivateDir(std::string_view path) = 0;
  // Renames or moves within one file system. The target must not exist (5).
  // 17 across file systems, 2/3 for a missing source.
  virtual DosError Rename(std::string_view from, std::string_view to) = 0;
  // Like Rename, but atomically replaces an existing target (host extension
  // for rewriting a file in place without a moment when it is missing).
  virtual DosError RenameReplacing(std::string_view from, std::string_view to) = 0;
  // Deletes a file. A read-only file is refused (5), as DOS does.
  virtual DosError Delete(std::string_view path) = 0;
  // Delete of a file the caller found writable a moment ago on a handle it
  // opened (OpenRegular, FileInfo): what that handle showed answers DOS's
  // read-only rule, and a host may unlink without a look of its own.
  virtual DosError DeleteWritable(std::string_view path) { return Delete(path); }
  // Sets or clears the read-only attribute.
  virtual DosError SetReadOnly(std::string_view path, bool read_only) = 0;
  // Removes the entry for `path` (its name matched case-blind) when it is
  // neither a plain file nor a directory of its own: a symbolic link to any
  // target or to none, a pipe, a socket or a device. A link's target is left
  // alone. True when such an entry was removed. An archiver can leave a link
  // where the program then reads and writes a file of its own.
  virtual bool RemoveSpecialEntry(std::string_view path);
  // Removes the directory `path` with everything below it; links in it are
  // removed, never followed, and read-only entries go too. 0 when the
  // directory is gone, 2/3 when it was not there, else the first failure.
  // An archiver's scratch directory holds whatever the archive held.
  virtual DosError RemoveTree(std::string_view path);
  // Gives a file the stamp exactly.
  virtual DosError SetStamp(std::string_view path, const FileStamp& stamp) = 0;
  // Creates the file `path`, which must not exist, holding `content`. The
  // name appears with its whole content or not at all, so that no reader
  // (and no later run, after a crash) ever finds it empty or half written;
  // on a file system that cannot make an unnamed file the file is created
  // exclusively and then written. 0; 80 when an entry of that name exists
  // (matched case-blind); 3 when its directory is missing; 5 for a path
  // that ends with a separator. kOwnerOnly makes it readable and writable by
  // the program's user alone, for files that hold a link's password.
  virtual DosError CreateExclusive(std::string_view path, std::string_view content,
                                   FileAccess access) = 0;

  // ---- open files ---------------------------------------------------------
  virtual DosError Open(std::string_view path, OpenMode mode, FileHandle* out) = 0;
  // Open with kReadRegular, and what the check of the handle found: the
  // size, stamp, attributes and identity of the regular file as it was
  // opened (FileInfo, without a call of its own; no name).
  virtual DosError OpenRegular(std::string_view path, FileHandle* out, DirEntry* found);
  // An existing file opened for reading and writing, positioned at 0, under
  // the exclusive lock (Lock, never waited for), and what it shows once
  // locked (FileInfo): what another program wrote before the lock counts.
  // 2 when it is missing; 5 when the lock is held elsewhere or the file is
  // read-only, with nothing held. A file system that cannot lock at all
  // gives the file unlocked. For a file shared with other programs, taken
  // for one batch of writes.
  virtual DosError OpenLocked(std::string_view path, FileHandle* out, DirEntry* found);
  // Reads up to `size` bytes; *got = 0 at the end of the file.
  virtual DosError Read(FileHandle file, void* buffer, std::size_t size, std::size_t* got) = 0;
  // Reads up to `size` bytes from an absolute position, without moving the
  // file's position (one call where the host has one); *got = 0 at or past
  // the end.
  virtual DosError ReadAt(FileHandle file, int64_t position, void* buffer, std::size_t size,
                          std::size_t* got);
  // Writes all bytes; a short write is 101.
  virtual DosError Write(FileHandle file, const void* buffer, std::size_t size) = 0;
  // Writes all bytes at an absolute position, without moving the file's
  // position (one call where the host has one); a short write is 101. A
  // record rewritten in place on a file held open costs one call.
  virtual DosError WriteAt(FileHandle file, int64_t position, const void* buffer, std::size_t size);
  // Moves to an absolute position, or to the end when position < 0.
  virtual DosError Seek(FileHandle file, int64_t position) = 0;
  virtual DosError FileSize(FileHandle file, int64_t* size) = 0;
  // Size, stamp, attributes and identity of an open file, as Stat gives
  // them for its name (the name is left empty). A host that cannot tell
  // answers kDosInvalidHandle; the caller then uses Stat.
  virtual DosError FileInfo(FileHandle /*file*/, DirEntry* /*out*/) { return kDosInvalidHandle; }
  // A read-only view of `length` bytes (length > 0) of the open file from
  // `offset`, to be read front to back (the host reads ahead). 0 with *out
  // set. A host or a file that cannot be mapped (a pipe, a special file
  // system, no address space left) gives another code, kDosInvalidHandle
  // when the host maps nothing at all: the caller then reads the file.
  // A view past the end of the file is no crash: it is not Intact().
  virtual DosError MapForRead(FileHandle /*file*/, int64_t /*offset*/, std::size_t /*length*/,
                              std::unique_ptr<FileView>* out) {
    out->reset();
    return kDosInvalidHandle;
  }
  // Cuts the file at `size` bytes.
  virtual DosError Truncate(FileHandle file, int64_t size) = 0;
  // Writes the file's data through to the disk (fsync), so that a rename
  // that follows never publishes a file whose content a power cut loses.
  // 0 or the mapped error.
  virtual DosError Sync(FileHandle file) = 0;
  // Exclusive advisory lock (flock), never waited for: a lock held
  // elsewhere gives 5 at once, and the caller decides how long to try.
  // Released by Close or when the process ends.
  virtual DosError Lock(FileHandle file) = 0;
  virtual DosError Close(FileHandle file) = 0;

  // ---- processes and environment -----------------------------------------
  // Starts the program with stdin, stdout and stderr on /dev/null and waits
  // for it (and kills it with its children after the timeout). 0 when it was
  // started, 2 when the program file is missing, 8 when no process could be
  // made, 5 when it cannot be executed. The child's exit code is not reported.
  virtual DosError RunProgram(const ProgramCall& call) = 0;
  // Value of an environment variable; `found` tells an empty from a missing one.
  virtual std::string GetEnv(std::string_view name, bool* found = nullptr) = 0;
  // The id of this process, and whether a process of the given id exists
  // now (also one of another user). A flag file holding the id of a run
  // that was killed is told apart from a live one by these.
  virtual int ProcessId();
  virtual bool ProcessExists(int pid);

  // ---- time, memory, console ----------------------------------------------
  virtual LocalTime Now() = 0;
  // The local time at `unix_seconds` (seconds since 1970-01-01 UTC), as the
  // clock would have shown it then; hundredths are 0.
  virtual LocalTime LocalTimeAt(int64_t unix_seconds);
  virtual void SleepMs(int milliseconds) = 0;
  // Free memory in bytes: the memory available at start-up minus what the heap
  // now holds, so that differences measure the program's own allocations.
  virtual int64_t FreeMemory() = 0;
  // Writes text to the console (standard output). 0 or the mapped error.
  virtual DosError ConsoleWrite(std::string_view text) = 0;
  virtual DosError ConsoleFlush() = 0;
};

}  // namespace orvane
