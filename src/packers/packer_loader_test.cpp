#include "packers/packer_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_reader.h"
#include "packers/packer_bin.h"
#include "support/station.h"
#include "support/test_run.h"
#include "support/tool_check.h"
#include "util/files.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::Dos;
using testing::TestRun;

// One definition in the order the keywords are usually written.
std::string Definition(std::string_view name, std::string_view ident,
                       std::string_view extension = "XYZ") {
  // Writes one line for every keyword that must pair up, so joined definitions keep their counts
  // equal. The export line is left to the test, since without it nothing is loaded.
  std::string text;
  text += "name ";
  text += name;
  text += "\nident ";
  text += ident;
  text += "\nextension ";
  text += extension;
  text += "\nadd xyz a %a %f\nextract xyz e %a %p %f\nview xyz l %a\n";
  return text;
}

// A record with nothing but a name, for tests that look only at names or their order.
PackerRecord Named(std::string name) {
  PackerRecord record;
  record.name = std::move(name);
  return record;
}

// The names in table order, so a comparison checks the order along with the content.
std::vector<std::string> Names(const PackerTable& table) {
  std::vector<std::string> names;
  for (const PackerRecord& record : table.records()) names.push_back(record.name);
  return names;
}

class PackersCfg : public ::testing::Test {
 protected:
  // Reads `lines` as PACKERS.CFG into a fresh table.
  bool Read(std::string_view lines, OsType os = OsType::kDos) {
    world.os = os;
    // ReadPackersCfg adds to the table it is given, so without this a second Read in one test
    // would still see the records of the first.
    table.Clear();
    std::string path = world.dir.Write("PACKERS.CFG", Dos(lines));
    return ReadPackersCfg(world.host, world.os, table, path);
  }
  TestRun world;
  PackerTable table;
};

TEST_F(PackersCfg, LoadsTheExportedDefinitionWithEveryField) {
  // Each field has a value of its own, so two commands swapped by mistake would show.
  ASSERT_TRUE(Read(Definition("XYZ.DOS", "0,AB12") + "export XYZ\n"));
  ASSERT_EQ(table.records().size(), 1u);
  const PackerRecord& record = table.records()[0];
  EXPECT_EQ(record.name, "XYZ.DOS");
  EXPECT_EQ(record.ident_offset, 0);
  EXPECT_EQ(record.ident_length, 2);
  EXPECT_EQ(record.ident_bytes[0], 0xAB);
  EXPECT_EQ(record.ident_bytes[1], 0x12);
  EXPECT_EQ(record.extension, "XYZ");
  EXPECT_EQ(record.add_command, "xyz a %a %f");
  EXPECT_EQ(record.extract_command, "xyz e %a %p %f");
  EXPECT_EQ(record.view_command, "xyz l %a");
}

TEST_F(PackersCfg, PairsTheKthLineOfEachKeywordWhereverItStands) {
  // Keywords grouped by kind, not by definition, and in any case.
  ASSERT_TRUE(
      Read("NAME aaa.dos\nName BBB.DOS\nident 0,AA\nIDENT 1,BB\n"
           "extension aaa\nextension BBB\nadd a1\nadd b1\nextract a2\nextract b2\n"
           "view a3\nview b3\nexport bbb, aaa\n"));
  // The export line names bbb first, yet AAA.DOS leads: the table is ordered by name, not by
  // export.
  ASSERT_EQ(Names(table), (std::vector<std::string>{"AAA.DOS", "BBB.DOS"}));
  const PackerRecord& bbb = table.records()[1];
  EXPECT_EQ(bbb.ident_offset, 1);
  EXPECT_EQ(bbb.ident_bytes[0], 0xBB);
  EXPECT_EQ(bbb.extension, "BBB");
  EXPECT_EQ(bbb.extract_command, "b2");
  EXPECT_EQ(table.records()[0].extension, "aaa");  // as written
}

TEST_F(PackersCfg, CountsThatDisagreeLoadNothing) {
  // Holds five definitions complete but for their view lines, which each check below adds in its
  // own number.
  std::string five;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    five += std::string("name ") + name + ".DOS\nident 0,AA\nextension A\nadd a\nextract e\n";
  }
  // Four view lines stand against five names. Four definitions could still be paired, but the file
  // is refused as a whole because nothing tells which line is missing.
  EXPECT_FALSE(Read(five + "view v\nview v\nview v\nview v\nexport A, B, C, D, E\n"));
  EXPECT_TRUE(table.records().empty());
  // An empty value still counts as a line.
  EXPECT_TRUE(Read(five + "view\nview\nview\nview\nview\nexport A, B, C, D, E\n"));
  EXPECT_EQ(table.records().size(), 5u);
}

TEST_F(PackersCfg, AFileThatCannotBeReadIsFalse) {
  EXPECT_FALSE(ReadPackersCfg(world.host, world.os, table, world.dir.Sub("NONE.CFG")));
}

TEST_F(PackersCfg, PicksTheDefinitionOfTheRunsOsElseTheDosOne) {
  // Each case gives the system of the run, the text, and the names expected in table order. The
  // definition with the run's own suffix is tried first and the .DOS one after it; a definition
  // for some third system is never taken.
  struct Case {
    OsType os;
    std::string lines;
    std::vector<std::string> names;
  } cases[] = {
      {OsType::kOs2,
       Definition("XYZ.DOS", "0,AA") + Definition("XYZ.OS2", "0,BB") + "export XYZ\n",
       {"XYZ.OS2"}},
      {OsType::kDos,
       Definition("XYZ.DOS", "0,AA") + Definition("XYZ.OS2", "0,BB") + "export XYZ\n",
       {"XYZ.DOS"}},
      {OsType::kOs2, Definition("XYZ.DOS", "0,AA") + "export XYZ\n", {"XYZ.DOS"}},
      {OsType::kW32, Definition("xyz.w32", "0,AA") + "export Xyz\n", {"XYZ.W32"}},
      {OsType::kW32, Definition("XYZ.OS2", "0,AA") + "export XYZ\n", {}},
      // The wanted name always carries a suffix.
      {OsType::kDos, Definition("XYZ", "0,AA") + "export XYZ\n", {}},
      // Looked for as XYZ.DOS.W32, then XYZ.DOS.DOS.
      {OsType::kW32, Definition("XYZ.DOS", "0,AA") + "export XYZ.DOS\n", {}},
      // Not exported: not loaded.
      {OsType::kDos, Definition("XYZ.DOS", "0,AA"), {}},
      // Twice in one list and again in a second list: loaded once.
      {OsType::kDos,
       Definition("XYZ.DOS", "0,AA") + Definition("ABC.DOS", "0,BB") +
           "export XYZ, XYZ\nexport  abc ,xyz\n",
       {"ABC.DOS", "XYZ.DOS"}},
      // Empty items between commas are harmless.
      {OsType::kDos, Definition("XYZ.DOS", "0,AA") + "export , XYZ ,\n", {"XYZ.DOS"}},
      {OsType::kDos, Definition("XYZ.DOS", "0,AA") + "export\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // Every text here has matching counts, so reading succeeds even where no definition is chosen
    // and the table stays empty.
    ASSERT_TRUE(Read(c.lines, c.os));
    EXPECT_EQ(Names(table), c.names);
  }
  // The OS/2 run took the OS2 definition's own fields.
  ASSERT_TRUE(Read(cases[0].lines, OsType::kOs2));
  // The two definitions differ in their signature byte, 0xAA for DOS and 0xBB for OS/2, which
  // shows whose fields were copied.
  EXPECT_EQ(table.records()[0].ident_bytes[0], 0xBB);
}

TEST_F(PackersCfg, TheFirstOfTwoEqualNamesIsUsed) {
  // The names differ only in case and so count as equal; the offsets 1 and 2 tell which of them
  // was taken.
  ASSERT_TRUE(Read(Definition("XYZ.DOS", "1,AA") + Definition("xyz.dos", "2,BB") + "export XYZ\n"));
  ASSERT_EQ(table.records().size(), 1u);
  EXPECT_EQ(table.records()[0].ident_offset, 1);
}

TEST_F(PackersCfg, ReadsTheSignature) {
  // Offsets are hexadecimal, so "-10" means -16 and "1A" means 26, and blanks and tabs around
  // either part are trimmed. A lone digit, as in "0,A", halves to no bytes at all and is refused
  // like an empty signature.
  struct Case {
    const char* ident;
    bool loaded;
    int32_t offset;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"0,AB12CD", true, 0, {0xAB, 0x12, 0xCD}},
      {"0,AB12CD3", true, 0, {0xAB, 0x12, 0xCD}},  // the odd digit is dropped
      {"2,2d6c68", true, 2, {0x2D, 0x6C, 0x68}},
      {" 1A \t, 60EA ", true, 0x1A, {0x60, 0xEA}},
      {"-10,AB", true, -16, {0xAB}},
      {"-16,AB", true, -22, {0xAB}},
      {"FFFFFFFF,AB", true, -1, {0xAB}},  // eight digits wrap into the sign
      {"0,010203040506070809", true, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"0,01020304050607080910", false, 0, {}},  // twenty digits: ten bytes
      {"0AB12", false, 0, {}},                   // no comma
      {",AB", false, 0, {}},
      {"-,AB", false, 0, {}},
      {"1G,AB", false, 0, {}},
      {"--1,AB", false, 0, {}},
      {"123456789,AB", false, 0, {}},  // nine digits
      {"0,AB1X", false, 0, {}},        // a bad pair
      {"0,", false, 0, {}},            // no signature bytes
      {"0,A", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    // A bad signature is not a failure of the file: Read still returns true and only that
    // definition is left out.
    ASSERT_TRUE(Read(Definition("XYZ.DOS", c.ident) + "export XYZ\n"));
    ASSERT_EQ(table.records().size(), c.loaded ? 1u : 0u);
    // A refused case has no record to compare, so its offset and bytes are only placeholders.
    if (!c.loaded) continue;
    const PackerRecord& record = table.records()[0];
    EXPECT_EQ(record.ident_offset, c.offset);
    ASSERT_EQ(record.ident_length, c.bytes.size());
    for (std::size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(record.ident_bytes[i], c.bytes[i]);
  }
}

TEST_F(PackersCfg, AnUnusableDefinitionLeavesTheOthers) {
  // BAD.DOS has no valid hex pair and MISSING has no definition at all; neither stops the export
  // list, and GOOD.DOS between them is loaded.
  ASSERT_TRUE(Read(Definition("BAD.DOS", "0,ZZ") + Definition("GOOD.DOS", "0,AA", "GoodExt") +
                   "export BAD, GOOD, MISSING\n"));
  ASSERT_EQ(Names(table), (std::vector<std::string>{"GOOD.DOS"}));
  // An extension is cut to three characters rather than refused.
  EXPECT_EQ(table.records()[0].extension, "Goo");
}

TEST_F(PackersCfg, AnIncludedFileCountsAtItsPlace) {
  // The included lines stand where the include line does, between the outer name and the outer
  // ident. The idents therefore come in the order 0,BB then 0,AA.
  std::string included = world.dir.Write("MORE.CFG", Dos("name B.DOS\nident 0,BB\n"));
  ASSERT_TRUE(Read("name A.DOS\ninclude " + included +
                   "\nident 0,AA\nextension A\nextension B\nadd\nadd\nextract\nextract\n"
                   "view\nview\nexport A, B\n"));
  ASSERT_EQ(Names(table), (std::vector<std::string>{"A.DOS", "B.DOS"}));
  // B.DOS is the second name, so the second ident: 0,AA.
  EXPECT_EQ(table.records()[1].ident_bytes[0], 0xAA);
  // The included ident comes first in the joined text and so falls to A.DOS, the first name.
  EXPECT_EQ(table.records()[0].ident_bytes[0], 0xBB);
}

TEST_F(PackersCfg, ListPackersWritesEachNameOnALine) {
  // The names are added in reverse order to show that the listing follows the table's own order.
  world.packers.Add(Named("ZIP.DOS"));
  world.packers.Add(Named("ARJ.DOS"));
  ListPackers(world.console, world.packers);
  EXPECT_EQ(world.ConsoleText(), "ARJ.DOS\nZIP.DOS\n");
}

// ---- LoadPackers ----------------------------------------------------------

class LoadPackersTest : public ::testing::Test {
 protected:
  // Two different stamps: a binary carrying the first agrees with a text from WriteCfg, one
  // carrying the second does not.
  static constexpr FileStamp kCfgStamp{1700000000, 123456789};
  static constexpr FileStamp kOtherStamp{1600000000, 0};

  LoadPackersTest() {
    cfg = world.program_dir + "PACKERS.CFG";
    bin = world.program_dir + "PACKERS.BIN";
  }
  void WriteCfg(std::string_view lines) {
    world.dir.Write("PACKERS.CFG", Dos(lines));
    ASSERT_EQ(world.host.SetStamp(cfg, kCfgStamp), kDosOk);
  }
  void WriteBin(std::string_view image, FileStamp stamp = kCfgStamp) {
    world.dir.Write("PACKERS.BIN", image);
    ASSERT_EQ(world.host.SetStamp(bin, stamp), kDosOk);
  }
  // Runs LoadPackers; the exit code of a fatal stop, or -1.
  int Load(OsType os, bool binary) {
    world.os = os;
    world.stored = binary ? StoredForm::kWhileCurrent : StoredForm::kTextOnly;
    world.warned = false;
    warnings.clear();
    try {
      world.packers = LoadPackers(world.host, world.console, world.program_dir, world.os,
                                  world.stored, &world.warned, &warnings);
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kExit);
      return stop.code();
    }
    return -1;
  }
  // What the run keeps for its log.
  std::vector<std::string> warnings;
  std::string Console() {
    std::string text = world.ConsoleText();
    world.host.console().clear();
    return text;
  }
  std::string BinImage() { return world.dir.Read("PACKERS.BIN"); }

  TestRun world;
  std::string cfg;
  std::string bin;
  // A DOS run loads ABC.DOS and XYZ.DOS from this. An OS/2 run takes XYZ.OS2 and, as ABC has no
  // definition of its own for that system, ABC.DOS.
  const std::string two_systems = Definition("XYZ.DOS", "0,AB12") +
                                  Definition("XYZ.OS2", "-16,CD") +
                                  Definition("ABC.DOS", "2,2D6C68", "LZH") + "export XYZ, ABC\n";
};

TEST_F(LoadPackersTest, WithoutPackersCfgTheRunStops) {
  // The text file is required in both modes, and its absence is found before any stamp is looked
  // at.
  for (bool binary : {false, true}) {
    EXPECT_EQ(Load(OsType::kDos, binary), 1);
    EXPECT_EQ(Console(), "Error: Can not find file " + cfg + "\n");
  }
}

// What the reader finds wrong in PACKERS.CFG is shown with its place: a
// warning leaves the definitions loaded and the run warned, an error stops
// the run after every problem is shown.
TEST_F(LoadPackersTest, TheReadersProblemsAreShownAndAnErrorStopsTheRun) {
  WriteCfg("include missing.cfg\n" + two_systems);
  EXPECT_EQ(Load(OsType::kDos, false), -1);
  EXPECT_EQ(Names(world.packers), (std::vector<std::string>{"ABC.DOS", "XYZ.DOS"}));
  const std::string warning =
      "Warning: can not open INCLUDE file missing.cfg, skipped (" + cfg + " line 1)";
  EXPECT_EQ(Console(), warning + "\n");
  EXPECT_TRUE(world.warned);
  EXPECT_EQ(warnings, std::vector<std::string>{warning});
  // Nor is such a text stored with /BP: the next run warns again.
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(Console(), warning + "\n");
  EXPECT_FALSE(world.dir.Exists("PACKERS.BIN"));

  WriteCfg("include missing.cfg\n" + two_systems + std::string(kMaxConfigLine + 1, 'x') + "\n");
  EXPECT_EQ(Load(OsType::kDos, false), 1);
  EXPECT_EQ(Console(), "Warning: can not open INCLUDE file missing.cfg, skipped (" + cfg +
                           " line 1)\n"
                           "Error: line longer than " +
                           std::to_string(kMaxConfigLine) + " characters (" + cfg + " line 21)\n");
}

TEST_F(LoadPackersTest, WithoutBpNoBinaryIsWritten) {
  WriteCfg(two_systems);
  EXPECT_EQ(Load(OsType::kDos, false), -1);
  EXPECT_EQ(Names(world.packers), (std::vector<std::string>{"ABC.DOS", "XYZ.DOS"}));
  EXPECT_FALSE(world.dir.Exists("PACKERS.BIN"));
  EXPECT_EQ(Console(), "");
}

TEST_F(LoadPackersTest, BpWritesTheExactLayoutWithTheCfgStamp) {
  // The negative offset, the two-byte signature and the short extension show the byte order, the
  // zero padding and the length prefix in one record.
  WriteCfg(Definition("XYZ.DOS", "-16,AB12", "xy") + "export XYZ\n");
  EXPECT_EQ(Load(OsType::kW32, true), -1);
  // Under W32 the DOS definition is the fallback; the OS byte says W32.
  std::string expected("Packers.Bin\x1A", 12);
  expected += '\x01';
  expected += std::string("\x01\x00\x01\x00\x01\x00", 6);  // Count, Capacity, Step
  // Each text starts with its length in one byte, here 7. The escape ends at the X, which is no
  // hex digit.
  expected += "\x07XYZ.DOS";
  // The offset -16 in the text is hexadecimal, thus -22 or 0xFFFFFFEA, stored from the lowest byte
  // up.
  expected += std::string("\xEA\xFF\xFF\xFF", 4);  // -22
  expected += '\x02';
  // The signature field takes nine bytes even though only two are in use.
  expected += std::string("\xAB\x12\0\0\0\0\0\0\0", 9);
  expected += "\x02xy";
  expected += "\x0Bxyz a %a %f";
  expected += "\x0Exyz e %a %p %f";
  expected += "\x08xyz l %a";
  // Appended as a character, because as a string literal a zero byte would end the text and add
  // nothing.
  expected += '\0';
  EXPECT_EQ(BinImage(), expected);
  // The binary gets the text's stamp, not the time of writing; this equality is what lets the next
  // run use it.
  EXPECT_EQ(FileTimeOf(world.host, bin), kCfgStamp);
  EXPECT_EQ(Console(), "");
  EXPECT_FALSE(world.warned);
}

TEST_F(LoadPackersTest, BpUsesTheBinaryWhileTheStampsAgree) {
  WriteCfg(two_systems);
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  std::vector<PackerRecord> first = world.packers.records();
  // The text changes but keeps its stamp, as when only an included file
  // changed: the stored table stays in use and is not rewritten.
  WriteCfg(Definition("NEW.DOS", "0,AA") + "export NEW\n");
  // Writes the same image again so that its stamp surely equals that of the changed text.
  WriteBin(BinImage(), kCfgStamp);
  // Emptied so that the records compared below can only come from the second load.
  world.packers.Clear();
  // The table alone would not show that the text was left unread, so the opens are counted as
  // well.
  int opens = world.host.calls(FaultHost::kOpen);
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(world.packers.records(), first);
  EXPECT_EQ(world.host.calls(FaultHost::kOpen), opens + 1);  // PACKERS.BIN only
  EXPECT_EQ(Console(), "");
  // Another stamp on the text: it is read and the binary follows it.
  ASSERT_EQ(world.host.SetStamp(cfg, kOtherStamp), kDosOk);
  // The stamps differ now, so the stored table is passed over without a warning: an outdated
  // binary is no damaged one.
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(Names(world.packers), (std::vector<std::string>{"NEW.DOS"}));
  EXPECT_EQ(FileTimeOf(world.host, bin), kOtherStamp);
  EXPECT_EQ(BinImage(), PackersBinImage(world.packers, OsType::kDos));
}

TEST_F(LoadPackersTest, BpUnderDosThenOs2WarnsAndRewrites) {
  WriteCfg(two_systems);
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  // The OS byte follows the twelve magic bytes, so it has index 12: 0 for DOS, 1 for W32 and 2 for
  // OS/2.
  EXPECT_EQ(BinImage()[12], '\0');
  // Both stamps still agree, so the OS byte alone turns the binary down.
  EXPECT_EQ(Load(OsType::kOs2, true), -1);
  EXPECT_EQ(Console(), "Warning: Binary config for another OS\n");
  EXPECT_TRUE(world.warned);
  EXPECT_EQ(Names(world.packers), (std::vector<std::string>{"ABC.DOS", "XYZ.OS2"}));
  EXPECT_EQ(BinImage()[12], '\x02');
  EXPECT_EQ(BinImage(), PackersBinImage(world.packers, OsType::kOs2));
  // The rewritten file carries the stamp of the unchanged text again, which the third run depends
  // on.
  EXPECT_EQ(FileTimeOf(world.host, bin), kCfgStamp);
  // The third run, again under OS/2, takes the binary silently.
  EXPECT_EQ(Load(OsType::kOs2, true), -1);
  EXPECT_EQ(Console(), "");
  EXPECT_FALSE(world.warned);
}

TEST_F(LoadPackersTest, AWrongMagicWarnsOnceOrTwiceInOrder) {
  WriteCfg(two_systems);
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  const std::string good = BinImage();
  std::string bad_magic = good;
  // One changed letter spoils the magic while the OS byte and the table behind it stay good, so
  // only one warning is due.
  bad_magic[0] = 'p';
  WriteBin(bad_magic);
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(Console(), "Warning: Invalid binary config file\n");
  EXPECT_TRUE(world.warned);
  // Reading the same text again yields the same bytes, so the repair can be checked against the
  // first image.
  EXPECT_EQ(BinImage(), good);

  bad_magic[12] = '\x01';  // and written under W32
  WriteBin(bad_magic);
  // The OS byte is judged even behind a wrong magic, so both warnings come, the one about the
  // system first.
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(Console(),
            "Warning: Binary config for another OS\nWarning: Invalid binary config file\n");
  EXPECT_EQ(BinImage(), good);
  EXPECT_EQ(Names(world.packers), (std::vector<std::string>{"ABC.DOS", "XYZ.DOS"}));
}

TEST_F(LoadPackersTest, ABinaryCutAnywhereIsInvalidAndRewritten) {
  WriteCfg(two_systems);
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  const std::string good = BinImage();
  const std::vector<PackerRecord> expected = world.packers.records();
  std::vector<std::string> damaged;
  // Tries every shorter length from the empty file up, so a cut inside the magic, at the OS byte,
  // in the table head, within a record or before the last byte is each met once.
  for (std::size_t length = 0; length < good.size(); ++length)
    damaged.push_back(good.substr(0, length));
  damaged.push_back(good + '\0');  // a byte behind the table
  std::string long_ident = good;
  // The first record starts at 19, behind 12 bytes of magic, the OS byte and 6 of table head. Its
  // name ABC.DOS takes 1 + 7 bytes and the offset 4, so the signature length is at 31. Ten is one
  // more than allowed.
  long_ident[19 + 1 + 7 + 4] = '\x0A';  // first record's IdentLength 10
  damaged.push_back(long_ident);
  std::string long_extension = good;
  // Another 1 + 9 bytes on, past the signature, index 41 holds the length of the extension, which
  // may be 3 at most.
  long_extension[19 + 1 + 7 + 4 + 1 + 9] = '\x04';  // first record's Extension 4
  damaged.push_back(long_extension);
  std::string count = good;
  // Index 13 is the low byte of the count, right behind the OS byte. Reading a third record then
  // runs into the end of the table.
  count[13] = '\x03';  // three records announced, two there
  damaged.push_back(count);
  for (const std::string& image : damaged) {
    SCOPED_TRACE(image.size());
    WriteBin(image);
    // Without this, records left from the load before could pass for the result of this one.
    world.packers.Clear();
    ASSERT_EQ(Load(OsType::kDos, true), -1);
    EXPECT_EQ(Console(), "Warning: Invalid binary config file\n");
    EXPECT_EQ(world.packers.records(), expected);
    // Every damaged image is replaced, so the next pass starts from a file that is whole again.
    EXPECT_EQ(BinImage(), good);
    EXPECT_EQ(FileTimeOf(world.host, bin), kCfgStamp);
  }
}

// A file larger than any table of 16380 records is damaged, not unreadable:
// it is warned of and written anew, and the run goes on.
TEST_F(LoadPackersTest, ABinaryLargerThanAnyTableIsInvalidAndRewritten) {
  WriteCfg(two_systems);
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  const std::string good = BinImage();
  const std::vector<PackerRecord> expected = world.packers.records();
  // The largest table takes 20 + 16380 * 1042 = 17067980 bytes. The 18 MiB added here, 18874368
  // bytes, exceed that, so the size limit is what refuses the file, although its beginning is a
  // good image.
  WriteBin(good + std::string(std::size_t{18} << 20, '\0'));
  world.packers.Clear();
  ASSERT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_EQ(Console(), "Warning: Invalid binary config file\n");
  EXPECT_TRUE(world.warned);
  EXPECT_EQ(world.packers.records(), expected);
  EXPECT_EQ(BinImage(), good);
  EXPECT_EQ(FileTimeOf(world.host, bin), kCfgStamp);
}

TEST_F(LoadPackersTest, ABinaryThatCannotBeOpenedOrCreatedStopsTheRun) {
  WriteCfg(two_systems);
  WriteBin("anything");
  // With equal stamps the binary is the first file opened, so failing the first open hits it.
  // Unlike a damaged file, one that cannot be opened ends the run.
  world.host.FailNth(FaultHost::kOpen, 1, kDosAccessDenied);
  EXPECT_EQ(Load(OsType::kDos, true), 1);
  EXPECT_EQ(Console(), "Error: Can not open file " + bin + "\n");

  // Another stamp sends the run to the text first, which makes creating the binary the second
  // open.
  WriteBin("anything", kOtherStamp);
  world.host.FailNth(FaultHost::kOpen, 2, kDosAccessDenied);  // after PACKERS.CFG
  EXPECT_EQ(Load(OsType::kDos, true), 1);
  EXPECT_EQ(Console(), "Error: Can not create file " + bin + "\n");
}

TEST_F(LoadPackersTest, CountsThatDisagreeLeaveTheTableEmptySilently) {
  // Two view lines against one of each other keyword make the counts disagree.
  WriteCfg(Definition("XYZ.DOS", "0,AA") + "view extra\nexport XYZ\n");
  // A leftover record shows that the loaded table replaces the old one even when it is empty.
  world.packers.Add(Named("OLD.DOS"));
  EXPECT_EQ(Load(OsType::kDos, true), -1);
  EXPECT_TRUE(world.packers.records().empty());
  EXPECT_EQ(Console(), "");
  // The empty table is stored like any other, so a binary exists after this run too.
  EXPECT_EQ(BinImage(), PackersBinImage(PackerTable(), OsType::kDos));
}

}  // namespace
}  // namespace orvane
