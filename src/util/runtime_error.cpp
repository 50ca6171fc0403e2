#include "util/runtime_error.h"

namespace orvane {

// Kept out of line so that the return address names the raising code.
[[noreturn]] __attribute__((noinline)) void RaiseRuntimeError(uint16_t code) {
  throw FatalStop::RuntimeError(code, __builtin_return_address(0));
}

}  // namespace orvane
