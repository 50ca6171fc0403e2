// Stored netmail as a downlink's reader leaves it in a *.MSG area, made byte
// by byte here (FTS-0001's 190-byte header, the text, its NUL) so that what
// the end-to-end tests hand the robot does not come from the program's own
// writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::testing {

struct NetmailFields {
  std::string from = "Down Sysop";
  std::string to = "FileFix";
  std::string subject;
  std::string date = "02 Jan 27  17:44:51";
  std::string from_address;  // "Z:N/F" or "Z:N/F.P"
  std::string to_address = "2:5020/2";
  uint16_t attribute = 0x0009;  // Private and Sent, as crashmail tosses
};

// The message's bytes: the header (zones and points in their fields too),
// then ^AINTL, ^AFMPT/^ATOPT for points, ^AMSGID of `msgid_serial`, and the
// lines of `commands` ("\n"-separated), each ended by CR.
std::string RequestBytes(const NetmailFields& fields, std::string_view commands,
                         uint32_t msgid_serial = 0x12345678);

// The attribute word of a stored message file.
uint16_t AttributeOf(const std::string& bytes);

}  // namespace orvane::testing
