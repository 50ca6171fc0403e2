// The operating system a run works for: it picks the archiver definitions
// of PACKERS.CFG and is stored in PACKERS.BIN. The numbers are the stored
// byte.
#pragma once

#include <cstdint>

namespace orvane {

enum class OsType : uint8_t { kDos = 0, kW32 = 1, kOs2 = 2 };

// "DOS", "W32" or "OS2": the suffix of a packer's name.
const char* OsName(OsType type);

}  // namespace orvane
