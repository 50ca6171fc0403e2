#include "areas/area_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/areas_bin.h"
#include "support/test_run.h"
#include "util/files.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using namespace std::string_literals;
using testing::TestRun;
using Records = std::vector<AreaRecord>;

// One AREAS.CFG text and the records it must give. These are listed in tag order, not file order,
// since the whole sorted table is compared.
struct CfgCase {
  const char* name;
  std::string content;
  Records expected;
};

// A line loses its comment first, then its outer blanks, and is upper-cased before it is split.
// The tag therefore starts at offset 0 and the directory is whatever follows its length: SPACES is
// 6 characters, and the rest, trimmed, is "/MY FILES/  AND MORE" with its double blank kept.
TEST(ReadAreasCfgTest, LineRules) {
  const std::vector<CfgCase> cases = {
      {"comments and blank lines", "; areas\r\n\r\n \t \r\n   ; indented\r\n", {}},
      {"lower case becomes upper, comment cut",
       "nodelist  c:\\files\\nodes ; weekly\r\n",
       {{"NODELIST", "C:\\FILES\\NODES", false}}},
      {"semicolon inside a directory cuts it",
       "ARC /files/ar;chive\r\n",
       {{"ARC", "/FILES/AR", false}}},
      {"tag only",
       "LONELY\r\nALONE   ; nothing\r\n",
       {{"ALONE", "", false}, {"LONELY", "", false}}},
      {"directory with blanks taken whole",
       "\tSPACES  /my files/  and more \t\r\n",
       {{"SPACES", "/MY FILES/  AND MORE", false}}},
      {"tab after the tag", "TAB\t\t/x/\r\n", {{"TAB", "/X/", false}}},
      {"first of two equal tags wins", "DUP /one/\r\ndup /two/\r\n", {{"DUP", "/ONE/", false}}},
      {"LF, lone CR and no last line end",
       "B /b/\nC /c/\rA /a/",
       {{"A", "/A/", false}, {"B", "/B/", false}, {"C", "/C/", false}}},
      {"Ctrl-Z ends the file",
       "A /a/\r\n\x1A"
       "B /b/\r\n",
       {{"A", "/A/", false}}},
      // Longer than the host takes, and seen so: never cut into another one.
      {"a long directory is read whole",
       "LONG " + std::string(300, 'd') + "\r\nNEXT /n/\r\n",
       {{"LONG", std::string(300, 'D'), false}, {"NEXT", "/N/", false}}},
      {"letters beyond ASCII keep their case",
       "\xE4rea /d\xE4t/\r\n",
       {{"\xE4REA", "/D\xE4T/", false}}},
  };
  for (const CfgCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh run for each case, so that no file or table carries over.
    TestRun t;
    std::string path = t.dir.Write("AREAS.CFG", c.content);
    AreaTable table;
    ASSERT_TRUE(ReadAreasCfg(t.host, table, path));
    EXPECT_EQ(table.records(), c.expected);
  }
}

// The same lines in the order of the file: the lists of all files follow
// the sysop's order, not the table's.
TEST(ReadAreasCfgTest, InTheOrderOfTheFile) {
  TestRun t;
  std::string path = t.dir.Write(
      "AREAS.CFG", "; areas\r\nTOOLS /t/\r\nnodelist /n/ ; weekly\r\nALONE\r\ntools /other/\r\n");
  Records areas = {{"STALE", "/s/", false}};
  ASSERT_TRUE(ReadAreasInFileOrder(t.host, path, &areas));
  EXPECT_EQ(areas,
            (Records{{"TOOLS", "/T/", false}, {"NODELIST", "/N/", false}, {"ALONE", "", false}}));
  EXPECT_FALSE(ReadAreasInFileOrder(t.host, t.Path("MISSING.CFG"), &areas));
  EXPECT_TRUE(areas.empty());
}

// The file is opened before the table is touched, so a failed open returns false and leaves
// earlier records in place.
TEST(ReadAreasCfgTest, MissingFileLeavesTheTable) {
  TestRun t;
  AreaTable table;
  table.AddArea("KEPT", "/K/", AreaOrigin::kListed);
  EXPECT_FALSE(ReadAreasCfg(t.host, table, t.Path("AREAS.CFG")));
  EXPECT_EQ(table.records(), (Records{{"KEPT", "/K/", false}}));
}

// Failing to open is an ordinary false, but an error once the file is open ends the run with the
// DOS error code. A caller that checks only the result does not see the second kind.
TEST(ReadAreasCfgTest, ReadErrorIsARuntimeError) {
  TestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "A /a/\r\n");
  t.host.FailNth(FaultHost::kRead, 1, kDosReadFault);
  AreaTable table;
  try {
    ReadAreasCfg(t.host, table, path);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
}

// The console and log lines of a load, and the figure: free memory recorded
// before the load minus free memory after it.
TEST(LoadAreasTest, TextFileAndLoadReport) {
  TestRun t;
  t.dir.Write("AREAS.CFG", "NODES /nodes/\r\nTOOLS /tools/\r\n");
  t.dir.Write("AREAS.BIN", "not read without /BC");
  // Recorded before the load, with the host's figure below as the memory left after it: 500000 -
  // 498766 = 1234 bytes in both reports.
  t.stats.free_memory = 500000;
  t.host.free_memory = 498766;
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_EQ(t.areas.records(), (Records{{"NODES", "/NODES/", false}, {"TOOLS", "/TOOLS/", false}}));
  EXPECT_EQ(t.TakeConsole(), "Area definitions: 1234 bytes\n\n");
  EXPECT_EQ(t.log, (std::vector<std::string>{"- 2 area(s) loaded (1234 bytes)"}));
  // Without the binary switch the stored form is neither read nor rewritten, even though it is no
  // valid image.
  EXPECT_EQ(t.dir.Read("AREAS.BIN"), "not read without /BC");
}

// A missing AREAS.CFG is not an error for LoadAreas: the table is empty and the report still
// appears. The memory figure would be 1000 - 1500 = -500 and is held at 0.
TEST(LoadAreasTest, MissingTextFileAndMemoryGivenBackReportZero) {
  TestRun t;
  t.stats.free_memory = 1000;
  t.host.free_memory = 1500;
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_TRUE(t.areas.records().empty());
  EXPECT_EQ(t.TakeConsole(), "Area definitions: 0 bytes\n\n");
  EXPECT_EQ(t.log, (std::vector<std::string>{"- 0 area(s) loaded (0 bytes)"}));
  EXPECT_FALSE(t.dir.Exists("AREAS.BIN"));
}

// Runs LoadAreas expecting the run to stop with exit code 1; the console text.
std::string LoadExpectingExit(TestRun& t) {
  try {
    t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kExit);
    EXPECT_EQ(stop.code(), 1);
    return t.TakeConsole();
  }
  // FAIL() returns without a value and cannot stand in a function that returns a string. This
  // records the failure and lets the caller's comparison go on.
  ADD_FAILURE() << "the run did not stop";
  return t.TakeConsole();
}

// Two missing files have equal stamps, so the stored form is taken as current and its failed open
// ends the run. Without the switch the same directory loads as an empty list.
TEST(LoadAreasTest, BinarySwitchWithNeitherFile) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  EXPECT_EQ(LoadExpectingExit(t), "Error: Can not open file " + t.Path("AREAS.BIN") + "\n");
  // The run stops before the load report, and the error itself goes to the console alone.
  EXPECT_TRUE(t.log.empty());
}

// A valid image of 28 bytes that the damage tests alter by offset, so a change in its length or
// order has to be carried over to those offsets. The s suffix keeps the bytes after the first
// zero, where a plain literal would end. Lengths and letters are separate literals because A and B
// are hex digits: "\x01A" would be the single byte 1A.
const std::string kTwoAreasImage =
    "Areas.Bin\x1A"
    "\x02\x00\x02\x00\x01\x00"
    "\x01"
    "A"
    "\x00"
    "\x00"
    "\x01"
    "B"
    "\x03"
    "/B/"
    "\x00"
    "\x00"s;

TEST(LoadAreasTest, BinaryFileWrittenWithTheTextStampThenUsed) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.CFG", "b /b/\r\nA\r\n");
  // Taken before the load, to show that AREAS.BIN receives the stamp of the text and not the time
  // of its own writing.
  FileStamp cfg_stamp = FileTimeOf(t.host, t.Path("AREAS.CFG"));
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  // The text lists b before A, but the image follows the sorted, upper-cased table.
  EXPECT_EQ(t.dir.Read("AREAS.BIN"), kTwoAreasImage);
  EXPECT_EQ(FileTimeOf(t.host, t.Path("AREAS.BIN")), cfg_stamp);
  // An area without a directory is named as the table loads.
  EXPECT_EQ(t.TakeConsole(), "Warning: no directory for area A\nArea definitions: 0 bytes\n\n");

  // The text changes but keeps its stamp: the stored form is used.
  t.dir.Write("AREAS.CFG", "C /c/\r\n");
  // Writing the file may have moved its stamp, so the old one is put back. Equal stamps are all
  // that LoadAreas looks at; it does not notice that the content differs.
  ASSERT_EQ(t.host.SetStamp(t.Path("AREAS.CFG"), cfg_stamp), kDosOk);
  // The log gathers lines over several loads, and the check below is for the second load only.
  t.log.clear();
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_EQ(t.areas.records(), (Records{{"A", "", false}, {"B", "/B/", false}}));
  EXPECT_EQ(t.log, (std::vector<std::string>{"! Warning: no directory for area A",
                                             "- 2 area(s) loaded (0 bytes)"}));

  // A new stamp on the text: it is read again and the stored form rewritten.
  FileStamp newer{cfg_stamp.seconds + 60, cfg_stamp.nanoseconds};
  // Only equality counts, so a text with an older stamp would be read again just the same.
  ASSERT_EQ(t.host.SetStamp(t.Path("AREAS.CFG"), newer), kDosOk);
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_EQ(t.areas.records(), (Records{{"C", "/C/", false}}));
  EXPECT_EQ(FileTimeOf(t.host, t.Path("AREAS.BIN")), newer);
  AreaTable stored;
  EXPECT_EQ(ReadAreasBin(t.dir.Read("AREAS.BIN"), &stored), AreasBinCheck::kOk);
  EXPECT_EQ(stored.records(), (Records{{"C", "/C/", false}}));
}

// A stored form does not stand in for a deleted text. The stamps differ, the missing text gives an
// empty table, and that table overwrites the two stored areas.
TEST(LoadAreasTest, BinaryFileWithoutTheTextIsRewrittenEmpty) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.BIN", kTwoAreasImage);
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_TRUE(t.areas.records().empty());
  EXPECT_EQ(t.dir.Read("AREAS.BIN"), "Areas.Bin\x1A\0\0\x01\0\x01\0\0"s);
}

// A directory longer than a stored record holds would come back cut, as
// another directory: no AREAS.BIN is written, and the run goes on with the
// table read whole from the text.
TEST(LoadAreasTest, DirectoryTooLongForTheBinaryFileIsNotStored) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  const std::string directory = "/" + std::string(300, 'D') + "/";
  t.dir.Write("AREAS.CFG", "LONG " + directory + "\r\nSHORT /s/\r\n");
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_EQ(t.areas.records(), (Records{{"LONG", directory, false}, {"SHORT", "/S/", false}}));
  EXPECT_EQ(t.TakeConsole(),
            "Warning: can not save binary configuration\nArea definitions: 0 bytes\n\n");
  EXPECT_FALSE(t.dir.Exists("AREAS.BIN"));
}

// Writes the image as AREAS.BIN current to the AREAS.CFG beside it.
void WriteCurrentBin(TestRun& t, const std::string& image) {
  t.dir.Write("AREAS.BIN", image);
  ASSERT_EQ(t.host.SetStamp(t.Path("AREAS.BIN"), FileTimeOf(t.host, t.Path("AREAS.CFG"))), kDosOk);
}

TEST(LoadAreasTest, WrongMagic) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.CFG", "X /x/\r\n");
  std::string image = kTwoAreasImage;
  // Changes just the case of the last letter in "Areas.Bin": the mark is compared exactly.
  image[8] = 'N';
  WriteCurrentBin(t, image);
  EXPECT_EQ(LoadExpectingExit(t),
            "Error: Invalid binary config file " + t.Path("AREAS.BIN") + "\n");
}

// Cuts at lengths 0 to 27 must all be refused, including the last, which lacks only the tail byte.
// Short cuts break the mark and longer ones the records, but LoadAreas gives one message for both.
TEST(LoadAreasTest, BinaryFileCutAtAnyLengthIsInvalid) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.CFG", "X /x/\r\n");
  const std::string expected = "Error: Invalid binary config file " + t.Path("AREAS.BIN") + "\n";
  for (std::size_t length = 0; length < kTwoAreasImage.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    WriteCurrentBin(t, kTwoAreasImage.substr(0, length));
    EXPECT_EQ(LoadExpectingExit(t), expected);
  }
  // The uncut image loads under the same conditions, which shows that the cuts alone caused the
  // refusals above.
  WriteCurrentBin(t, kTwoAreasImage);
  t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
  EXPECT_EQ(t.areas.records().size(), 2u);
}

// Each case changes one byte of kTwoAreasImage. A tag length of 127 or a directory length of 48
// reaches beyond the 28 bytes, a count of 3 leaves only the tail byte for the third record, and 80
// in the count's high byte makes it negative as a signed 16-bit number.
TEST(ReadAreasBinTest, DamagedImages) {
  struct Damage {
    const char* name;
    std::size_t offset;
    char byte;
  };
  const Damage damages[] = {
      {"tag length past the end", 16, '\x7F'},     {"directory length past the end", 22, '\x30'},
      {"new flag neither 0 nor 1", 19, '\x02'},    {"tail byte not 0", 27, '\x01'},
      {"count more than the records", 10, '\x03'}, {"count below zero", 11, '\x80'},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string image = kTwoAreasImage;
    image[d.offset] = d.byte;
    AreaTable table;
    // An earlier record, to show that a damaged image leaves the table empty and not with its old
    // content.
    table.AddArea("OLD", "", AreaOrigin::kListed);
    EXPECT_EQ(ReadAreasBin(image, &table), AreasBinCheck::kDamaged);
    EXPECT_TRUE(table.records().empty());
  }
  AreaTable table;
  // One byte too many is damage as well: the image must end exactly at its tail byte. Nine bytes
  // hold the name without the Ctrl-Z behind it, and that is already a wrong mark.
  EXPECT_EQ(ReadAreasBin(kTwoAreasImage + "x", &table), AreasBinCheck::kDamaged);
  EXPECT_EQ(ReadAreasBin(kTwoAreasImage.substr(0, 9), &table), AreasBinCheck::kWrongMagic);
}

// An area created in this run would be new again in the next if its flag were stored. ZZ sorts
// last, so its flag is the byte just before the tail byte.
TEST(ReadAreasBinTest, StoredAreasAreNeverNewAndComeBackSorted) {
  AreaTable table;
  table.AddArea("ZZ", "/Z/", AreaOrigin::kCreated);
  table.AddArea("AA", "", AreaOrigin::kListed);
  std::string image;
  ASSERT_TRUE(AreasBinImage(table, &image));
  // The new flag is written as 0.
  EXPECT_EQ(image[image.size() - 2], '\0');
  AreaTable loaded;
  ASSERT_EQ(ReadAreasBin(image, &loaded), AreasBinCheck::kOk);
  EXPECT_EQ(loaded.records(), (Records{{"AA", "", false}, {"ZZ", "/Z/", false}}));

  // Records out of order or repeated in a foreign file still give a table
  // that binary search works on.
  std::string unsorted =
      "Areas.Bin\x1A\x03\x00\x03\x00\x01\x00"
      "\x01"
      "B"
      "\x00\x01"
      "\x01"
      "A"
      "\x00\x00"
      "\x01"
      "B"
      "\x01"
      "x"
      "\x00"
      "\x00"s;
  // The records come as B, A, B. The first B wins with its empty directory, its flag of 1 is not
  // taken over, and the areas loaded earlier are gone.
  ASSERT_EQ(ReadAreasBin(unsorted, &loaded), AreasBinCheck::kOk);
  EXPECT_EQ(loaded.records(), (Records{{"A", "", false}, {"B", "", false}}));
}

// Failing to create AREAS.BIN ends the run although the table has already been read. This is
// stricter than for a table that does not fit the stored form, which only brings a warning.
TEST(LoadAreasTest, BinaryFileThatCannotBeCreated) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.CFG", "X /x/\r\n");
  // The first open reads AREAS.CFG, the second creates AREAS.BIN.
  t.host.FailNth(FaultHost::kOpen, 2, kDosAccessDenied);
  EXPECT_EQ(LoadExpectingExit(t), "Error: Can not create file " + t.Path("AREAS.BIN") + "\n");
}

// A failed write is a runtime error carrying the DOS code, not an exit with a message, so
// LoadExpectingExit would not fit here.
TEST(LoadAreasTest, WriteErrorOnTheBinaryFileIsARuntimeError) {
  TestRun t;
  t.stored = StoredForm::kWhileCurrent;
  t.dir.Write("AREAS.CFG", "X /x/\r\n");
  t.host.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  try {
    t.areas = LoadAreas(t.host, t.reporter, t.program_dir, t.stored, t.stats.free_memory);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), kDosWriteFault);
  }
}

}  // namespace
}  // namespace orvane
