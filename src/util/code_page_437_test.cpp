#include "util/code_page_437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace orvane {
namespace {

// The C library's own table of code page 437, the standard mapping.
std::string LibcCp437ToUtf8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP437";
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  std::string out(bytes.size() * 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1));
  out.resize(out.size() - out_left);
  return out;
}

TEST(CodePage437Test, TheUpperHalfIsTheStandardMapping) {
  for (int byte = 128; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp437ToUtf8(one), LibcCp437ToUtf8(one)) << "byte " << byte;
  }
}

TEST(CodePage437Test, TextAsADosScreenShowedIt) {
  const struct {
    const char* name;
    std::string bytes;
    std::string utf8;
  } rows[] = {
      {"plain text stays", "Nodelist <day 023> & more", "Nodelist <day 023> & more"},
      {"accents",
       "Gr\x81\xE1"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"a box of line graphics", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"a smiley, not a control byte", std::string("\x01\x1B"), "\xE2\x98\xBA\xE2\x86\x90"},
      {"DEL is the house", "\x7F", "\xE2\x8C\x82"},
      {"NUL and tab are blanks", std::string("a\0b\tc", 5), "a b\tc"},
      {"the last byte is a no-break space", "\xFF", "\xC2\xA0"},
      {"empty", "", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Cp437ToUtf8(row.bytes), row.utf8) << row.name;
  }
}

// Whatever a description holds, the page gets no control character but the
// tab.
TEST(CodePage437Test, NoControlCharacterComesThrough) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string out = Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    ASSERT_FALSE(out.empty()) << byte;
    if (out.size() == 1) {
      const unsigned char c = static_cast<unsigned char>(out[0]);
      EXPECT_TRUE(c == '\t' || (c >= 32 && c < 127)) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace orvane
