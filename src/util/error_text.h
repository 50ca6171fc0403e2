// The texts of DOS's runtime error codes, which the program also gives as
// the reason a file or directory could not be made or written.
#pragma once

#include <cstdint>

namespace orvane {

// "File not found" and the rest of DOS's runtime error texts; "Unknown error"
// for a code without one.
const char* ErrorMessage(uint16_t code);

}  // namespace orvane
