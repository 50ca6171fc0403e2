// The fixed text forms of dates, times and numbers, and the rules by which
// numbers are read back. Output hexadecimal is upper case; input takes both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

extern const char* const kMonthNames[12];   // "Jan".."Dec"
extern const char* const kDayNames[7];      // "Sun".."Sat"
extern const char* const kFullDayNames[7];  // "Sunday".."Saturday"

// Decimal text right-aligned in `width` with zeros (never cut; width 0 or 1
// gives the plain text). Negative values keep their sign inside the field as
// DOS's Str does, the blanks then turned to zeros.
std::string ZeroPadded(int32_t value, int width);
std::string DecimalText(int64_t value);
// The count and the noun that goes with it: "1 file", "2 files", "0 files".
std::string CountText(int64_t count, std::string_view one, std::string_view more);

std::string HexByte(uint8_t value);
std::string HexWord(uint16_t value);
std::string HexLong(uint32_t value);
// Lower-case hex of at least `digits` digits, as FidoNet names of files
// (packets, flow files, outgoing TICs) and MSGID serials are written.
std::string LowerHex(uint32_t value, int digits);

// The standard number rule: optional leading spaces, optional sign, decimal
// digits or '$' and hex digits, every character used. Decimal values must fit
// in signed 32 bits; hex values have at most 8 significant digits.
std::optional<int32_t> ParseNumber(std::string_view text);
// Configuration integers: trailing spaces dropped, "1FH" and "0x1F" forms
// accepted; the low 16 bits of the value. nullopt on failure.
std::optional<int16_t> ParseInteger(std::string_view text);

// A size or count that this program wrote itself: decimal digits only, at
// most 18 (no sign, no blanks), so that it always fits.
bool ParseSize(std::string_view text, int64_t* size);

// The outcome of a hexadecimal conversion: `error` is DOS's HexError flag.
struct HexResult {
  uint32_t value = 0;
  bool error = false;
};
// 1 to 8 significant hex digits and nothing else.
HexResult ParseHexLong(std::string_view text);
// The low 8 bits of ParseHexLong.
HexResult ParseHexByte(std::string_view text);
// Converts pairs of hex digits into `bytes` (a last odd digit is ignored).
// Stops at the first bad pair, whose byte (0) ends `bytes`. `converted_any`
// tells whether a pair was tried; `error` whether one failed (false when
// none was tried: a text under 2 characters leaves the caller's flag alone).
struct HexBytesResult {
  std::string bytes;
  bool error = false;
  bool converted_any = false;
};
HexBytesResult ParseHexBytes(std::string_view text);

// "DD Mon HH:MM:SS".
std::string LogStamp(const LocalTime& t);
// "Ddd DD Mon YYYY".
std::string DateText(const LocalTime& t);
// "HH:MM:SS".
std::string TimeText(const LocalTime& t);
// "YYYY-MM-DD": a date that reads the same in every country, for lists of
// files that reach the whole network.
std::string IsoDateText(const LocalTime& t);

// The UTC date and time of `unix_seconds` as C's asctime writes it, without
// its line end: "Ddd Mon DD HH:MM:SS YYYY" (the day blank-padded to two);
// TIC path lines carry it.
std::string UtcAscTime(int64_t unix_seconds);

// Date and time as DOS's conversion counts it: 32-bit seconds since
// 1970-01-01 00:00:00 of local time, no time zone, wrapping past 32 bits.
struct DateTime {
  uint16_t year = 1970, month = 1, day = 1, hour = 0, min = 0, sec = 0;
};
bool IsLeapYear(int year);
uint32_t DateTimeToSeconds(const DateTime& t);
uint32_t NowSeconds(const LocalTime& now);

}  // namespace orvane
