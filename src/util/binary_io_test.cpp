#include "util/binary_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

TEST(BinaryIoTest, NumbersAreLeastSignificantByteFirst) {
  BinaryWriter w;
  w.U8(0xAB);
  w.U16(0x1234);
  w.I16(-2);
  w.U32(0xDEADBEEF);
  w.I32(-100000);
  // The 13 bytes are 1 + 2 + 2 + 4 + 4. The signed values appear as two's complement: -2 as FE FF
  // and -100000 as 60 79 FE FF.
  EXPECT_EQ(w.data(), std::string("\xAB\x34\x12\xFE\xFF\xEF\xBE\xAD\xDE\x60\x79\xFE\xFF", 13));

  BinaryReader r(w.data());
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  uint32_t u32 = 0;
  int32_t i32 = 0;
  ASSERT_TRUE(r.U8(&u8));
  ASSERT_TRUE(r.U16(&u16));
  ASSERT_TRUE(r.I16(&i16));
  ASSERT_TRUE(r.U32(&u32));
  ASSERT_TRUE(r.I32(&i32));
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(i32, -100000);
  EXPECT_TRUE(r.AtEnd());
  // A read at the very end fails instead of looking past the image.
  EXPECT_FALSE(r.U8(&u8));
}

// The image is 4 bytes for "abc", 1 for the empty text, 6 and 5 for the fixed fields, then 256 for
// the text of 300 characters, which is cut to 255 behind its length byte.
TEST(BinaryIoTest, TextsAndFixedFields) {
  BinaryWriter w;
  w.Text("abc");
  w.Text("");
  w.FixedText("xy", 5);
  w.FixedText("too long for it", 4);
  w.Text(std::string(300, 'q'));
  // The literal is split because a hex escape takes every hex digit after it: "\x03abc" would be
  // read as one escape.
  EXPECT_EQ(w.data().substr(0, 4), std::string("\x03"
                                               "abc",
                                               4));
  EXPECT_EQ(w.data().substr(4, 1), std::string(1, '\0'));
  EXPECT_EQ(w.data().substr(5, 6), std::string("\x02xy\0\0\0", 6));
  EXPECT_EQ(w.data().substr(11, 5), std::string("\x04too ", 5));
  EXPECT_EQ(w.size(), 16u + 256u);

  BinaryReader r(w.data());
  std::string text;
  ASSERT_TRUE(r.Text(&text));
  EXPECT_EQ(text, "abc");
  ASSERT_TRUE(r.Text(&text));
  EXPECT_EQ(text, "");
  // The capacities 5 and 4 repeat those of the writes; the image does not hold them, and another
  // value would put the next read in the wrong place.
  ASSERT_TRUE(r.FixedText(&text, 5));
  EXPECT_EQ(text, "xy");
  ASSERT_TRUE(r.FixedText(&text, 4));
  EXPECT_EQ(text, "too ");
  ASSERT_TRUE(r.Text(&text));
  EXPECT_EQ(text, std::string(255, 'q'));
  EXPECT_TRUE(r.AtEnd());
}

// Exactly what the writer stores whole passes, one more does not: a text
// of 300 comes back as 255 above.
TEST(BinaryIoTest, FitsAtTheFieldsLimits) {
  EXPECT_TRUE(FitsStoredText(std::string(255, 'q')));
  EXPECT_FALSE(FitsStoredText(std::string(256, 'q')));
  EXPECT_TRUE(FitsStoredText(""));
  EXPECT_TRUE(FitsStoredTable(65535));
  EXPECT_FALSE(FitsStoredTable(65536));
}

TEST(BinaryIoTest, NulPaddedFields) {
  BinaryWriter w;
  w.NulPadded("Sysop", 8);
  w.NulPadded("exactly7", 8);  // one too long: cut to leave room for the NUL
  w.NulPadded(std::string_view("ab\0cd", 5), 4);
  EXPECT_EQ(w.data(), std::string("Sysop\0\0\0"
                                  "exactly\0"
                                  "ab\0\0",
                                  20));

  // What a tosser leaves behind the NUL is not the text.
  const std::string field(
      "Sysop\0\x7f\xff"
      "FileFix\0",
      16);
  BinaryReader r(field);
  std::string text;
  ASSERT_TRUE(r.NulField(8, &text));
  EXPECT_EQ(text, "Sysop");
  ASSERT_TRUE(r.NulField(8, &text));
  EXPECT_EQ(text, "FileFix");
  EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIoTest, TableHeadAndTail) {
  BinaryWriter w;
  w.WriteTableHead(0);
  w.WriteTableTail();
  w.WriteTableHead(300);
  // An empty table still gets capacity 1. The count 300 is 0x012C, so it is stored as 2C 01. The
  // explicit length is needed because the image contains zero bytes.
  EXPECT_EQ(w.data(), std::string("\0\0\1\0\1\0\0"
                                  "\x2C\x01\x2C\x01\x01\x00",
                                  13));

  BinaryReader r(w.data());
  TableHead head;
  ASSERT_TRUE(r.ReadTableHead(&head));
  EXPECT_EQ(head.count, 0);
  EXPECT_EQ(head.capacity, 1);
  EXPECT_EQ(head.step, 1);
  EXPECT_TRUE(r.ReadTableTail());
  ASSERT_TRUE(r.ReadTableHead(&head));
  EXPECT_EQ(head.count, 300);
  EXPECT_EQ(head.capacity, 300);
  // No tail was written after the second head, so the image ends here.
  EXPECT_FALSE(r.ReadTableTail());  // missing

  BinaryReader nonzero(std::string_view("\x01", 1));
  EXPECT_FALSE(nonzero.ReadTableTail());
}

// Each read, handed data that ends one byte too early or holds a bad value,
// fails and leaves the position where it was.
TEST(BinaryIoTest, ShortOrBadDataFailsWithoutMoving) {
  struct Case {
    const char* name;
    std::string data;
    std::function<bool(BinaryReader&)> read;
  };
  std::string out;
  uint8_t u8;
  uint16_t u16;
  int16_t i16;
  uint32_t u32;
  int32_t i32;
  bool flag;
  TableHead head;
  const Case cases[] = {
      {"u8 empty", "", [&](BinaryReader& r) { return r.U8(&u8); }},
      {"u16 one byte", "\x01", [&](BinaryReader& r) { return r.U16(&u16); }},
      {"i16 one byte", "\x01", [&](BinaryReader& r) { return r.I16(&i16); }},
      {"u32 three bytes", "abc", [&](BinaryReader& r) { return r.U32(&u32); }},
      {"i32 three bytes", "abc", [&](BinaryReader& r) { return r.I32(&i32); }},
      {"bool value 2", "\x02", [&](BinaryReader& r) { return r.Bool(&flag); }},
      {"bytes short", "abc", [&](BinaryReader& r) { return r.Bytes(4, &out); }},
      {"skip short", "abc", [&](BinaryReader& r) { return r.Skip(4); }},
      {"expect short", "Pelm", [&](BinaryReader& r) { return r.Expect("Pelmark"); }},
      {"expect differs", "Pelmbrk", [&](BinaryReader& r) { return r.Expect("Pelmark"); }},
      {"text past end",
       "\x05"
       "abcd",
       [&](BinaryReader& r) { return r.Text(&out); }},
      {"text over capacity",
       "\x05"
       "abcde",
       [&](BinaryReader& r) { return r.Text(&out, 4); }},
      {"fixed field short",
       "\x01"
       "a\0\0",
       [&](BinaryReader& r) { return r.FixedText(&out, 4); }},
      {"fixed length over capacity",
       "\x05"
       "abcd",
       [&](BinaryReader& r) { return r.FixedText(&out, 4); }},
      {"nul field short", std::string("ab\0", 3),
       [&](BinaryReader& r) { return r.NulField(4, &out); }},
      {"nul field without its NUL", "abcd", [&](BinaryReader& r) { return r.NulField(4, &out); }},
      {"table head short", std::string("\1\0\1\0\1", 5),
       [&](BinaryReader& r) { return r.ReadTableHead(&head); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryReader r(c.data);
    EXPECT_FALSE(c.read(r));
    EXPECT_EQ(r.position(), 0u);
  }
}

TEST(BinaryIoTest, WholeFiles) {
  testing::ScratchDir dir;
  std::unique_ptr<Host> posix = MakePosixHost();
  FaultHost host(*posix);
  const std::string big(200000, 'b');  // more than one read
  const std::string path = dir.Sub("data.bin");
  ASSERT_EQ(WriteFileBytes(host, path, big), kDosOk);
  EXPECT_EQ(dir.Read("data.bin"), big);

  std::string out = "old";
  // A limit equal to the file's size is still enough; one byte less, below, makes the file too
  // large and must leave `out` as it was.
  ASSERT_TRUE(ReadFileBytes(host, path, big.size(), &out));
  EXPECT_EQ(out, big);
  out = "old";
  EXPECT_FALSE(ReadFileBytes(host, path, big.size() - 1, &out));
  EXPECT_EQ(out, "old");
  EXPECT_FALSE(ReadFileBytes(host, dir.Sub("missing.bin"), 10, &out));

  ASSERT_EQ(WriteFileBytes(host, path, ""), kDosOk);
  // With a limit of 0 the reader still asks for one byte; an empty file gives none and counts as
  // read whole.
  ASSERT_TRUE(ReadFileBytes(host, path, 0, &out));
  EXPECT_EQ(out, "");

  ASSERT_EQ(WriteFileBytes(host, path, "abc"), kDosOk);
  // The open succeeds and the read fails, so this takes the error path inside the read loop;
  // nothing may reach `out`, and the file must still be closed.
  host.FailNth(FaultHost::kRead, 1, kDosReadFault);
  out = "old";
  EXPECT_FALSE(ReadFileBytes(host, path, 10, &out));
  EXPECT_EQ(out, "old");
  // The write error has to come back even though the file is closed after it.
  host.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  EXPECT_EQ(WriteFileBytes(host, path, "abc"), kDosWriteFault);
  // Every file that was opened was closed; only the missing one was not opened.
  EXPECT_EQ(host.calls(FaultHost::kClose), host.calls(FaultHost::kOpen) - 1);
}

}  // namespace
}  // namespace orvane
