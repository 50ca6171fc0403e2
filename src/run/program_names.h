// The names the program's own files are made from: the directory of the
// program file and its base name, cut to the eight characters of a DOS
// name. The configuration, the log and the error report all use them.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct ProgramNames {
  std::string dir;   // ends with a separator ("./" for a bare name)
  std::string name;  // without extension, at most 8 characters
};

ProgramNames ProgramNamesOf(std::string_view program_path);

}  // namespace orvane
