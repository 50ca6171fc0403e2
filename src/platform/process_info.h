// Facts about the running program that only the host can tell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// argv[0] made absolute (searched in PATH when it holds no '/'), without
// resolving symbolic links, so that a station directory holding a link to the
// binary is the program's directory.
std::string ProgramFilePath(const char* argv0);

// Where the shell finds the program `name` through `search_path` (PATH's
// value; null for the shell's default): the first executable file of that
// name, made absolute. A name that holds a '/' is looked at itself. "" when
// there is none.
std::string FindInSearchPath(std::string_view name, const char* search_path);

// Offset of a code address from the load base of the module that holds it
// (0 when it cannot be found).
uint32_t CodeOffsetFromLoadBase(const void* address);

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when they are
// not), so that no file the program opens can take the console's place, and
// ignores SIGPIPE so that a closed console is a write error, not a kill.
void PrepareProcess();

// The process's current directory ("/" when the system cannot tell it).
std::string CurrentDirectory();

// This process's id.
int CurrentProcessId();
// True when a process of id `pid` (> 0) exists, whoever owns it.
bool ProcessIsAlive(int pid);

}  // namespace orvane
