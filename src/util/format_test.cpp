#include "util/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <optional>
#include <string>

namespace orvane {
namespace {

// The width is a minimum and counts the sign too: -5 at width 4 is two characters long and gets
// two zeros in front, "00-5". INT32_MAX has ten digits, so width 12 adds two.
TEST(FormatZeroPaddedTest, RightAlignsWithZeros) {
  struct Case {
    int32_t value;
    int width;
    std::string out;
  };
  const Case cases[] = {
      {7, 2, "07"},
      {123, 2, "123"},  // never cut
      {0, 1, "0"},
      {0, 0, "0"},
      {5, 0, "5"},
      {42, 5, "00042"},
      {1999, 4, "1999"},
      {-5, 4, "00-5"},  // the sign stays where Str put it
      {-5, 1, "-5"},
      {INT32_MIN, 2, "-2147483648"},
      {INT32_MAX, 12, "002147483647"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZeroPadded(c.value, c.width), c.out) << c.value << " width " << c.width;
  }
}

// INT32_MIN has no positive counterpart in 32 bits, so a conversion that simply negates first
// would fail on it.
TEST(FormatDecimalTest, PlainText) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-12), "-12");
  EXPECT_EQ(DecimalText(INT32_MIN), "-2147483648");
}

// 2712847316 is 0xA1B2C3D4 in decimal; its eight digits all differ, so swapped bytes or nibbles
// would show.
TEST(FormatHexTest, UpperCaseFixedWidth) {
  EXPECT_EQ(HexByte(0x0F), "0F");
  EXPECT_EQ(HexByte(0xAB), "AB");
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
  EXPECT_EQ(HexWord(0x00A0), "00A0");
  EXPECT_EQ(HexLong(2712847316u), "A1B2C3D4");
  EXPECT_EQ(HexLong(0x0000FFFFu), "0000FFFF");
  EXPECT_EQ(HexLong(0xFFFFFFFFu), "FFFFFFFF");
}

// The width only adds zeros: 0x1234A needs five digits, so a width of 4 leaves it whole.
TEST(FormatHexTest, LowerCaseAtLeastTheWidth) {
  EXPECT_EQ(LowerHex(0xDEADBEEFu, 8), "deadbeef");
  EXPECT_EQ(LowerHex(0x1Fu, 8), "0000001f");
  EXPECT_EQ(LowerHex(0x2u, 3), "002");
  EXPECT_EQ(LowerHex(0x1234Au, 4), "1234a");  // never cut
}

// A decimal must fit the signed range, while a '$' form may fill all 32 bits and is then taken as
// signed: "$80000000" gives INT32_MIN where "2147483648" gives nothing. The sign goes before the
// '$', not after it, so "-$10" is -16 and "$-1" is refused. Leading spaces are skipped, but a
// trailing one is an error.
TEST(FormatParseNumberTest, StandardRule) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"123", 123},
      {"  -45", -45},
      {"+7", 7},
      {"007", 7},
      {"$ff", 255},
      {"$00000000FF", 255},  // leading zeros are not significant
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$123456789", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"12 ", std::nullopt},
      {"1a", std::nullopt},
      {"\t1", std::nullopt},  // only spaces are skipped
      {"$-1", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << "'" << c.text << "'";
  }
}

// Sizes the program wrote itself (journal records, forward plans): digits
// only, and never so many that the value could overflow.
TEST(FormatParseSizeTest, DigitsOnlyUpToEighteen) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"10240", true, 10240},
      {"999999999999999999", true, 999999999999999999},
      {"1000000000000000000", false, 0},  // 19 digits
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e3", false, 0},
      {"$10", false, 0},
  };
  for (const Case& c : cases) {
    // A value no row expects: the second check proves that a refused text leaves the output
    // untouched.
    int64_t value = -7;
    EXPECT_EQ(ParseSize(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
  }
}

// Hexadecimal may be marked by a trailing H, a leading 0X (either in any case) or a '$'. The
// result keeps the low 16 bits as a signed number: 70000 - 65536 = 4464, and 65535 reads as -1.
TEST(FormatParseIntegerTest, ConfigurationForms) {
  struct Case {
    std::string text;
    std::optional<int16_t> value;
  };
  const Case cases[] = {
      {"2000  ", 2000},
      {"7D0h", 2000},
      {"7D0H", 2000},
      {"0X7D0", 2000},
      {"0x7d0", 2000},
      {"$7D0", 2000},
      {"  12", 12},
      {"20 00", std::nullopt},
      {"70000", 4464},  // the low 16 bits
      {"65535", -1},
      {"FFFFh", -1},
      {"-1", -1},
      {"1H", 1},
      {"H", std::nullopt},
      {"0x", std::nullopt},
      {"0x1FH", std::nullopt},   // the H form wins and leaves "$0x1F"
      {"  7D0h", std::nullopt},  // "$  7D0": blanks after '$'
      {"", std::nullopt},
      {"2000\t", std::nullopt},  // only trailing spaces are dropped
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << "'" << c.text << "'";
  }
}

// Eight significant digits fill 32 bits. Leading zeros do not count, so the nine characters of
// "0A1B2C3D4" pass while "A1B2C3D40" fails. Unlike ParseNumber, this accepts no blank, sign or
// '$', and the value is 0 on an error.
TEST(FormatParseHexTest, LongLimits) {
  struct Case {
    std::string text;
    uint32_t value;
    bool error;
  };
  const Case cases[] = {
      {"a1b2c3d4", 2712847316u, false},
      {"A1B2C3D4", 2712847316u, false},
      {"A1B2C3D40", 0, true},  // nine significant digits
      {"0A1B2C3D4", 2712847316u, false},
      {"FFFFFFFF", 0xFFFFFFFFu, false},
      {"0", 0, false},
      {" 1F", 0, true},
      {"1F ", 0, true},
      {"", 0, true},
      {"-1", 0, true},
      {"+1", 0, true},
      {"$1", 0, true},
      {"G", 0, true},
  };
  for (const Case& c : cases) {
    HexResult r = ParseHexLong(c.text);
    EXPECT_EQ(r.value, c.value) << "'" << c.text << "'";
    EXPECT_EQ(r.error, c.error) << "'" << c.text << "'";
  }
}

// 0x1FF is 511; its low eight bits are 255, and losing the upper bit is not reported as an error.
// A text that is not hexadecimal does set the error, with a value of 0.
TEST(FormatParseHexTest, ByteKeepsLowBits) {
  HexResult r = ParseHexByte("1FF");
  EXPECT_EQ(r.value, 255u);
  EXPECT_FALSE(r.error);
  r = ParseHexByte("ab");
  EXPECT_EQ(r.value, 0xABu);
  EXPECT_FALSE(r.error);
  r = ParseHexByte("zz");
  EXPECT_EQ(r.value, 0u);
  EXPECT_TRUE(r.error);
}

// The two flags are independent. An empty text or a single digit has no whole pair, so nothing is
// converted, yet that is no error. A bad pair still adds a zero byte before the conversion stops:
// "12ZZ34" gives 0x12 and 0x00, and its 34 adds nothing.
TEST(FormatParseHexTest, BytesByPairs) {
  struct Case {
    std::string text;
    // A std::string, not a const char*, because expected bytes may include a NUL; such rows give
    // the length explicitly, as a bare literal would end at the NUL.
    std::string bytes;
    bool error;
    bool converted_any;
  };
  const Case cases[] = {
      {"60EA1", "\x60\xEA", false, true},  // the odd last digit is ignored
      {"AB12CD3", "\xAB\x12\xCD", false, true},
      {"12ZZ34", std::string("\x12\x00", 2), true, true},  // stops at the bad pair
      {"ZZ", std::string(1, '\0'), true, true},
      {"", "", false, false},
      {"1", "", false, false},
      {"00", std::string(1, '\0'), false, true},
  };
  for (const Case& c : cases) {
    HexBytesResult r = ParseHexBytes(c.text);
    EXPECT_EQ(r.bytes, c.bytes) << "'" << c.text << "'";
    EXPECT_EQ(r.error, c.error) << "'" << c.text << "'";
    EXPECT_EQ(r.converted_any, c.converted_any) << "'" << c.text << "'";
  }
}

TEST(FormatClockTextTest, StampDateAndTime) {
  LocalTime t;
  t.year = 1999;
  t.month = 12;
  t.day = 5;
  t.day_of_week = 0;
  t.hour = 9;
  t.minute = 4;
  t.second = 3;
  t.hundredths = 99;
  EXPECT_EQ(LogStamp(t), "05 Dec 09:04:03");
  EXPECT_EQ(DateText(t), "Sun 05 Dec 1999");
  EXPECT_EQ(TimeText(t), "09:04:03");
  EXPECT_EQ(IsoDateText(t), "1999-12-05");

  t.year = 2001;
  t.month = 1;
  t.day = 31;
  t.day_of_week = 3;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  EXPECT_EQ(LogStamp(t), "31 Jan 23:59:58");
  EXPECT_EQ(DateText(t), "Wed 31 Jan 2001");
  EXPECT_EQ(IsoDateText(t), "2001-01-31");
}

TEST(FormatNumberTextTest, CountsWithTheirNoun) {
  EXPECT_EQ(CountText(0, "file", "files"), "0 files");
  EXPECT_EQ(CountText(1, "file", "files"), "1 file");
  EXPECT_EQ(CountText(12345, "byte", "bytes"), "12345 bytes");
}

// The tables count from 0, so a LocalTime month (1 to 12) must be lowered by one to index them;
// day_of_week fits as it is.
TEST(FormatNameTablesTest, EnglishNames) {
  EXPECT_STREQ(kMonthNames[0], "Jan");
  EXPECT_STREQ(kMonthNames[11], "Dec");
  EXPECT_STREQ(kDayNames[6], "Sat");
  EXPECT_STREQ(kFullDayNames[0], "Sunday");
  EXPECT_STREQ(kFullDayNames[3], "Wednesday");
}

// A century year is a leap year only when 400 divides it: 2000 is one, 1900 and 2100 are not.
TEST(FormatDateTimeTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  const Case cases[] = {{1900, false}, {2000, true},  {1996, true},
                        {2001, false}, {2100, false}, {1972, true}};
  for (const Case& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

// The count is unsigned, so the 2038 row goes past the signed 32-bit limit, and the second after
// 0xFFFFFFFF is 0 again. Within a day the sum is plain: 12 * 3600 + 34 * 60 + 56 = 45296. Dates
// outside the calendar give a number too, not an error.
TEST(FormatDateTimeTest, SecondsSince1970) {
  struct Case {
    DateTime t;
    uint32_t seconds;
  };
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1970, 1, 1, 12, 34, 56}, 45296},
      {{1999, 1, 2, 0, 0, 0}, 915235200u},
      {{1999, 12, 31, 23, 59, 59}, 946684799u},
      {{2000, 2, 29, 23, 59, 59}, 951868799u},
      {{2000, 3, 1, 0, 0, 0}, 951868800u},  // February 2000 has 29 days
      {{2038, 1, 19, 3, 14, 8}, 2147483648u},
      {{2106, 2, 7, 6, 28, 15}, 0xFFFFFFFFu},
      {{2106, 2, 7, 6, 28, 16}, 0},  // wraps past 32 bits
      // No whole years before 1971: only the days within the year count.
      {{1969, 12, 31, 0, 0, 0}, 364u * 86400u},
      // A month past December counts twelve months, never more.
      {{1970, 13, 1, 0, 0, 0}, 365u * 86400u},
      {{1970, 20, 1, 0, 0, 0}, 365u * 86400u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeToSeconds(c.t), c.seconds)
        << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour << ":" << c.t.min
        << ":" << c.t.sec;
  }
}

// 3723 is 1 * 3600 + 2 * 60 + 3; the 50 hundredths are dropped. The clock's fields count as they
// stand, with no time zone offset.
TEST(FormatDateTimeTest, NowSecondsConvertsTheLocalClock) {
  LocalTime now;
  now.year = 1999;
  now.month = 1;
  now.day = 2;
  now.day_of_week = 6;
  now.hour = 1;
  now.minute = 2;
  now.second = 3;
  now.hundredths = 50;
  EXPECT_EQ(NowSeconds(now), 915235200u + 3723u);
}

// The day is padded with a blank, not a zero, and times before 1970 are negative: -1 is the last
// second of 1969. The two rows of 2100 lie one second apart, across the missing leap day.
TEST(FormatDateTimeTest, UtcAscTime) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "Thu Jan  1 00:00:00 1970"},          {-1, "Wed Dec 31 23:59:59 1969"},
      {951782400, "Tue Feb 29 00:00:00 2000"},  {1700000000, "Tue Nov 14 22:13:20 2023"},
      {4107542399, "Sun Feb 28 23:59:59 2100"},  // no leap day in 2100
      {4107542400, "Mon Mar  1 00:00:00 2100"},
  };
  for (const Case& c : cases) EXPECT_EQ(UtcAscTime(c.seconds), c.text) << c.seconds;
  // The C library's own rendering over a century of odd steps.
  for (int64_t seconds = -86400LL * 365 * 30; seconds < 86400LL * 365 * 100;
       seconds += 86400LL * 17 + 3607) {
    // A step is 17 days, one hour and seven seconds, so weekday, date and time of day all shift
    // between samples, which run from January 1940 to late 2069.
    time_t t = static_cast<time_t>(seconds);
    struct tm utc {};
    ASSERT_NE(gmtime_r(&t, &utc), nullptr);
    char expected[32];
    // %e pads the day with a blank as UtcAscTime does; %a and %b give English names in the default
    // C locale.
    strftime(expected, sizeof(expected), "%a %b %e %H:%M:%S %Y", &utc);
    // ASSERT ends the loop at the first difference, as one calendar error could otherwise repeat
    // for a great many samples.
    ASSERT_EQ(UtcAscTime(seconds), expected) << seconds;
  }
}

}  // namespace
}  // namespace orvane
