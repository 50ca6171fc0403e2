// Small helpers for writing TICs and their files in tests.
#pragma once

#include <string>
#include <string_view>

namespace orvane::testing {

// Collects TIC lines ("\n"-separated; Station::WriteDos makes them CR LF).
class TicBuilder {
 public:
  TicBuilder& Line(std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The lines of a TIC of `area` for `file` holding `content`, received from
// the uplink `from` (also its Origin) with its password: Area, File,
// Origin, From, Crc, Pw, "\n"-separated.
std::string UplinkTic(std::string_view area, std::string_view file, std::string_view content,
                      std::string_view from, std::string_view password);

// The CRC-32 of the bytes in eight upper-case hex digits, computed bit by bit
// so that it does not share code with the program.
std::string Crc32Hex(std::string_view bytes);

}  // namespace orvane::testing
