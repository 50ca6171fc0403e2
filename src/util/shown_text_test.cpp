#include "util/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

std::string Model(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '.';
  }
  return shown;
}

// Every byte value, at every place of texts from empty to three words long
// (the text is looked at eight bytes at a time, and the last few bytes in
// the eight that end it), among letters and among high bytes.
TEST(ShownTextTest, ReplacesExactlyTheControlBytesWhereverTheyLie) {
  for (const char filler : {'a', '\xE9'}) {
    for (std::size_t length = 0; length <= 24; ++length) {
      for (std::size_t place = 0; place < length; ++place) {
        for (int value = 0; value < 256; ++value) {
          std::string text(length, filler);
          text[place] = static_cast<char>(value);
          ASSERT_EQ(ShownText(text), Model(text))
              << "length " << length << ", byte " << value << " at " << place;
        }
      }
    }
  }
}

TEST(ShownTextTest, AppendsBehindWhatIsThere) {
  struct Case {
    std::string before;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", "", ""},
      {"\x01kept ", "Area\tTOOLS", "\x01kept Area.TOOLS"},
      {"label: ", "a description\x1B[2J of more than eight bytes\r\n",
       "label: a description.[2J of more than eight bytes.."},
      {"x", std::string("\0\x7F\x80\xFF~ ", 6), "x..\x80\xFF~ "},
  };
  for (const Case& c : cases) {
    std::string out = c.before;
    AppendShown(out, c.text);
    EXPECT_EQ(out, c.expected) << "text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace orvane
