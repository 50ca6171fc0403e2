// File, directory and path routines with DOS's meanings, over the host layer.
// Each reports failure by its result and prints nothing; only FatalError ends
// the run. Directory paths that the program keeps end with a separator; this
// build writes '/' where DOS wrote '\', and reads both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

inline constexpr char kPathSeparator = '/';

bool IsPathSeparator(char c);
// True when the text holds a colon, a backslash or a slash: a name with a
// drive or directory part.
bool HasDirectoryPart(std::string_view name);

// Appends a separator unless the path ends with one; a path is never cut,
// since a cut path names another directory. An empty path becomes a single
// separator.
void AddBackslash(std::string& path);
// Removes one trailing separator.
void StripBackslash(std::string& path);
// The path without one trailing separator, the root ("/") kept whole: the
// form a directory is looked at or compared in.
std::string WithoutTrailingSeparator(std::string_view path);

bool DirExists(Host& host, std::string_view path);
// True for an existing entry that is no directory (hidden files count).
bool FileExists(Host& host, std::string_view path);
// True for an existing entry of any kind: a name that is taken.
bool EntryExists(Host& host, std::string_view path);
// Creates the directory and every missing parent. True when every missing
// level was created; levels made before a failure stay.
bool MakeDirTree(Host& host, std::string_view path);
// MakeDirTree; "" when every missing level was made, else why not: "LEVEL is
// a file" when a level of the path is a file, else the text of the error of
// the level that could not be made (ErrorMessage, such as "Path not found").
std::string MakeDirTreeOrReason(Host& host, std::string_view path);
// Makes the directory `dir` (its parent must exist) for the program's user
// alone, whatever the umask, for files that hold links' passwords: 0, also
// when it exists already (made by an earlier run, or another one just now);
// otherwise the error.
DosError MakePrivateDirOnce(Host& host, std::string_view dir);
// Deletes a file; a read-only file is not deleted.
bool EraseFile(Host& host, std::string_view path);
// EraseFile for a regular file alone: a device, a pipe or a link that a
// setting names (the log /dev/null) stays. True when it was deleted.
bool EraseRegularFile(Host& host, std::string_view path);
// Deletes a file, clearing read-only first when that is what refused it.
bool ForceDelete(Host& host, std::string_view path);
// Renames or moves within one file system; the target must not exist.
bool RenameFile(Host& host, std::string_view from, std::string_view to);
// Size of the entry, -1 when there is none.
int64_t FileSizeOf(Host& host, std::string_view path);
// Stamp of the entry, zero when there is none.
FileStamp FileTimeOf(Host& host, std::string_view path);
// Creates (or empties) a file and closes it; failure is ignored.
void CreateEmptyFile(Host& host, std::string_view path);

// The path in the case its entries have on disk, for a reader that matches
// names exactly: each component of an entry that exists is spelled as stored
// (found case-blind), the others as written; a drive prefix, a relative
// form and "." and ".." parts are kept, '/' separates. A path the host
// cannot map comes back as written.
std::string OnDiskPath(Host& host, std::string_view path);

// The path made absolute and upper-cased (DOS's expansion), whole.
std::string ExpandPath(Host& host, std::string_view path);
// The directory part of ExpandPath, ending with a separator.
std::string DirOfExpanded(Host& host, std::string_view path);
// The directory part of a path with its separator, "" for a bare name.
std::string_view DirectoryPart(std::string_view path);
// What follows DirectoryPart: the last component, the whole of a bare name.
std::string_view NamePart(std::string_view path);
// From the last period of the last component to the end, period included
// (at most four characters); empty without a period.
std::string ExtensionOf(std::string_view path);

// A value in double quotes loses them (see the configuration rules).
std::string StripQuotes(std::string_view value);

// Writes "Error: " + text to the console and stops the run with exit code 1.
class Console;
[[noreturn]] void FatalError(Console& console, std::string_view text);

}  // namespace orvane
