#include "util/format.h"

#include <cstddef>
#include <cstdio>

#include "util/text.h"

namespace orvane {

// Indexed from 0, so month 1 is entry 0; the day tables below start with Sunday as 0.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kFullDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr uint32_t kSecondsPerMinute = 60;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kSecondsPerYear = 31536000;
constexpr uint32_t kSecondsPerLeapYear = 31622400;

// Gives -1 for a character that is no hex digit, which callers must test before using the value.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Out-of-range clock fields give an empty name rather than reading past a table.
const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }
const char* DayName(int day_of_week) {
  return day_of_week >= 0 && day_of_week <= 6 ? kDayNames[day_of_week] : "";
}

}  // namespace

std::string ZeroPadded(int32_t value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
    // Right-aligned with blanks first, then every blank turned to '0': a
    // negative value keeps its '-' after the zeros ("00-5"), as DOS wrote it.
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    for (char& c : digits) {
      if (c == ' ') c = '0';
    }
  }
  return digits;
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

std::string CountText(int64_t count, std::string_view one, std::string_view more) {
  return DecimalText(count) + " " + std::string(count == 1 ? one : more);
}

std::string HexByte(uint8_t value) {
  return std::string{kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

// The high byte comes first: 0x1A2B gives "1A" and then "2B".
std::string HexWord(uint16_t value) {
  return HexByte(static_cast<uint8_t>(value >> 8)) + HexByte(static_cast<uint8_t>(value & 0xFF));
}

std::string HexLong(uint32_t value) {
  return HexWord(static_cast<uint16_t>(value >> 16)) +
         HexWord(static_cast<uint16_t>(value & 0xFFFF));
}

std::string LowerHex(uint32_t value, int digits) {
  // Room for 15 characters and the terminator; snprintf cuts a wider field to that.
  char text[16];
  std::snprintf(text, sizeof(text), "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

bool ParseSize(std::string_view text, int64_t* size) {
  // Eighteen nines stay below the 64-bit limit, so the loop needs no overflow check. On failure
  // the caller's size is left untouched.
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *size = value;
  return true;
}

// Spaces are skipped only in front, and the sign comes before the '$': " -$1" is read, "$-1" is
// not.
std::optional<int32_t> ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    uint32_t value = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      int digit = HexDigitValue(text[i]);
      if (digit < 0) return std::nullopt;
      // Leading zeros do not count, so "$0000000012" is 18. The limit is tested before the shift,
      // so no set bit is ever pushed out of the 32.
      if (value != 0 || digit != 0) ++significant;
      if (significant > 8) return std::nullopt;
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // Any 32-bit pattern is allowed; a sign negates it modulo 2^32.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
  }
  // Catches an empty text, blanks alone and a sign without digits.
  if (i == text.size()) return std::nullopt;
  // Held as a magnitude so that -2147483648 is reachable.
  const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    // Tested after every digit, so the magnitude stays near ten times the limit at most and cannot
    // wrap its 64 bits however long the text is.
    if (magnitude > limit) return std::nullopt;
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

std::optional<int16_t> ParseInteger(std::string_view text) {
  std::string copy(text);
  while (!copy.empty() && copy.back() == ' ') copy.pop_back();
  // The 'H' form is tried first and moves to a leading '$': "1FH" becomes "$1F", which is 31. A
  // signed "-1FH" becomes "$-1F" and is refused, since ParseNumber wants the sign in front.
  if (copy.size() > 1 && (copy.back() == 'H' || copy.back() == 'h')) {
    copy.pop_back();
    copy.insert(0, 1, '$');
  } else if (copy.size() > 2 && copy[0] == '0' && (copy[1] == 'X' || copy[1] == 'x')) {
    copy.replace(0, 2, "$");
  }
  std::optional<int32_t> value = ParseNumber(copy);
  if (!value) return std::nullopt;
  // Values beyond 16 bits are cut, not refused: "65535" gives -1 and "65537" gives 1.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(*value) & 0xFFFF));
}

HexResult ParseHexLong(std::string_view text) {
  // With '$' in front, ParseNumber goes straight to hex digits, so the blanks and signs it takes
  // elsewhere are errors here. An empty text leaves a bare '$', which also fails.
  std::string number = "$";
  number.append(text);
  std::optional<int32_t> value = ParseNumber(number);
  HexResult result;
  result.error = !value.has_value();
  result.value = value ? static_cast<uint32_t>(*value) : 0;
  return result;
}

HexResult ParseHexByte(std::string_view text) {
  HexResult result = ParseHexLong(text);
  // Higher digits are dropped without an error: "1FF" gives 0xFF.
  result.value &= 0xFF;
  return result;
}

HexBytesResult ParseHexBytes(std::string_view text) {
  HexBytesResult result;
  const std::size_t pairs = text.size() / 2;
  // "4142ZZ43" gives the bytes 0x41, 0x42 and 0, with error set and the last pair never read.
  for (std::size_t i = 0; i < pairs; ++i) {
    HexResult byte = ParseHexByte(text.substr(2 * i, 2));
    result.converted_any = true;
    result.bytes.push_back(static_cast<char>(byte.value));
    if (byte.error) {
      result.error = true;
      break;
    }
  }
  return result;
}

std::string LogStamp(const LocalTime& t) {
  // Written for every log line: built in place rather than from pieces.
  if (t.day < 0 || t.day > 99 || t.hour < 0 || t.hour > 99 || t.minute < 0 || t.minute > 99 ||
      t.second < 0 || t.second > 99) {
    // The fast path makes exactly two digits from 0 to 99; a field outside that goes through
    // ZeroPadded, which can show a sign or a third digit.
    return ZeroPadded(t.day, 2) + " " + MonthName(t.month) + " " + TimeText(t);
  }
  auto two = [](std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
  };
  std::string stamp;
  // The full form "DD Mon HH:MM:SS" is 15 characters long.
  stamp.reserve(15);
  two(stamp, t.day);
  stamp.push_back(' ');
  stamp.append(MonthName(t.month));
  stamp.push_back(' ');
  two(stamp, t.hour);
  stamp.push_back(':');
  two(stamp, t.minute);
  stamp.push_back(':');
  two(stamp, t.second);
  return stamp;
}

std::string DateText(const LocalTime& t) {
  return std::string(DayName(t.day_of_week)) + " " + ZeroPadded(t.day, 2) + " " +
         MonthName(t.month) + " " + ZeroPadded(t.year, 4);
}

std::string TimeText(const LocalTime& t) {
  return ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2);
}

std::string IsoDateText(const LocalTime& t) {
  return ZeroPadded(t.year, 4) + "-" + ZeroPadded(t.month, 2) + "-" + ZeroPadded(t.day, 2);
}

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Adds the time of day, the full days of the month, the full months and then the full years. For 1
// March 1972 at midnight the months give 31 + 29 days, 5184000 seconds, and the years 1970 and
// 1971 give 63072000, together 68256000. Years before 1970 add nothing.
uint32_t DateTimeToSeconds(const DateTime& t) {
  uint32_t days_in_month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Unsigned throughout: the count wraps past 32 bits as DOS's longint sums did.
  uint32_t s =
      uint32_t{t.sec} + uint32_t{t.min} * kSecondsPerMinute + uint32_t{t.hour} * kSecondsPerHour;
  // Day 0 counts like day 1, so the unsigned subtraction cannot wrap.
  if (t.day > 1) s += (uint32_t{t.day} - 1) * kSecondsPerDay;
  days_in_month[1] = IsLeapYear(t.year) ? 29 : 28;
  // A month past December counts the twelve months of the year, not the bytes
  // behind the table.
  const unsigned full_months = t.month > 12 ? 12u : (t.month > 1 ? t.month - 1u : 0u);
  for (unsigned m = 0; m < full_months; ++m) s += days_in_month[m] * kSecondsPerDay;
  for (int y = t.year; y > 1970; --y) {
    // Each step adds the year before y, since the year of the date itself is already covered by
    // its months and days.
    s += IsLeapYear(y - 1) ? kSecondsPerLeapYear : kSecondsPerYear;
  }
  return s;
}

uint32_t NowSeconds(const LocalTime& now) {
  DateTime t;
  t.year = static_cast<uint16_t>(now.year);
  t.month = static_cast<uint16_t>(now.month);
  t.day = static_cast<uint16_t>(now.day);
  t.hour = static_cast<uint16_t>(now.hour);
  t.min = static_cast<uint16_t>(now.minute);
  t.sec = static_cast<uint16_t>(now.second);
  return DateTimeToSeconds(t);
}

std::string UtcAscTime(int64_t unix_seconds) {
  int64_t days = unix_seconds / 86400;
  int64_t rest = unix_seconds % 86400;
  // Division rounds toward zero, so times before 1970 need the remainder moved into the day: -1
  // becomes day -1 with 86399 seconds, 23:59:59 on 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // 1970-01-01 was a Thursday.
  const int day_of_week = static_cast<int>(((days % 7) + 11) % 7);
  // The civil date of a day count, in 400-year eras that start on 1 March.
  const int64_t z = days + 719468;
  // An era has 146097 days. Taking 146096 off a negative count makes the division round down, so
  // day_of_era stays between 0 and 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t day_of_era = z - era * 146097;
  // The corrections take out the leap days before dividing by 365. For day 0, 1970-01-01,
  // day_of_era is 135080 in era 4, which gives year_of_era 369 and day_of_year 306.
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March, which puts the leap day at the end of the year; March to July, like
  // August to December, has 153 days. Day 306 gives month 10, which turns into January, day 1.
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  // January and February belong to the shifted year that began the March before, so they add one:
  // 369 + 1600 + 1 is 1970.
  const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);

  std::string text = std::string(kDayNames[day_of_week]) + " " + kMonthNames[month - 1] + " ";
  if (day < 10) text += " ";
  text += DecimalText(day) + " " + ZeroPadded(static_cast<int32_t>(rest / 3600), 2) + ":" +
          ZeroPadded(static_cast<int32_t>(rest / 60 % 60), 2) + ":" +
          ZeroPadded(static_cast<int32_t>(rest % 60), 2) + " " + DecimalText(year);
  return text;
}

}  // namespace orvane
