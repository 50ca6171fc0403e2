// The one exception of the program. A runtime error carries its 16-bit code
// and the code address where it was raised up to main, where the error report
// runs; an exit stop (FatalError) carries only its exit code.
#pragma once

#include <cstdint>
#include <exception>

namespace orvane {

class FatalStop : public std::exception {
 public:
  enum class Kind { kRuntimeError, kExit };

  static FatalStop RuntimeError(uint16_t code, const void* address) {
    return FatalStop(Kind::kRuntimeError, code, address);
  }
  static FatalStop Exit(int exit_code) {
    return FatalStop(Kind::kExit, static_cast<uint16_t>(exit_code), nullptr);
  }

  Kind kind() const { return kind_; }
  // Runtime error code, or the exit code of an exit stop.
  uint16_t code() const { return code_; }
  // The code location that raised a runtime error.
  const void* address() const { return address_; }
  const char* what() const noexcept override { return "orvane fatal stop"; }

 private:
  FatalStop(Kind kind, uint16_t code, const void* address)
      : kind_(kind), code_(code), address_(address) {}
  Kind kind_;
  uint16_t code_;
  const void* address_;
};

// Ends the run with runtime error `code`; the address is the caller's.
[[noreturn]] void RaiseRuntimeError(uint16_t code);

}  // namespace orvane
