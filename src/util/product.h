// The program's name and version, the one place they are written. The
// banner, the log and the announcement's tearline show kProductName; the
// announcement packet carries the name and the two numbers (PID kludge,
// packet header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane {

inline constexpr std::string_view kProgramName = "Orvane";
inline constexpr uint8_t kVersionMajor = 1;
inline constexpr uint8_t kVersionMinor = 4;

namespace detail {

// kProgramName + " v" + major + "." + minor, made by the compiler.
class ProductText {
 public:
  constexpr ProductText() {
    for (char c : kProgramName) text_[size_++] = c;
    text_[size_++] = ' ';
    text_[size_++] = 'v';
    PutNumber(kVersionMajor);
    text_[size_++] = '.';
    PutNumber(kVersionMinor);
  }
  constexpr const char* c_str() const { return text_; }

 private:
  constexpr void PutNumber(unsigned value) {
    if (value >= 10) PutNumber(value / 10);
    text_[size_++] = static_cast<char>('0' + value % 10);
  }

  char text_[kProgramName.size() + 10] = {};
  std::size_t size_ = 0;
};

inline constexpr ProductText kProductText{};

}  // namespace detail

// "Orvane v1.4".
inline constexpr const char* kProductName = detail::kProductText.c_str();

}  // namespace orvane
