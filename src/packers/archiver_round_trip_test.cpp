// Round trips through the real archivers with the shipped PACKERS.CFG:
// archives made by Debian's tools (or, where Debian has no tool that makes
// them, written here byte by byte), identified and extracted by ExtractDiz.

#include <cstdint>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "packers/extract_diz.h"
#include "packers/packer_loader.h"
#include "support/station.h"
#include "support/test_run.h"
#include "support/tool_check.h"
#include "util/text.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TestRun;

using Members = std::vector<std::pair<std::string, std::string>>;

// The low byte goes first: kDosStamp in 4 bytes comes out as 00 60 2B 5A. A value wider than the
// given number of bytes loses its high part.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The checksum LHA keeps of a member's unpacked data. It starts at 0, so empty data gives 0; the
// single byte 1 gives 0xC0C1.
uint16_t Crc16(std::string_view data) {
  uint16_t crc = 0;
  for (unsigned char c : data) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// The CRC-32 that RAR uses, started with all bits set and inverted at the end, which gives 0 for
// empty data.
uint32_t Crc32(std::string_view data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// One fixed stamp keeps the images built here the same in each run.
constexpr uint32_t kDosStamp = 0x5A2B6000;

// An LHA archive of level-0 headers, members stored (-lh0-), as DOS LHA
// writes them.
std::string LhaImage(const Members& members) {
  std::string out;
  for (const auto& [name, data] : members) {
    std::string body = "-lh0-";
    PutLe(body, static_cast<uint32_t>(data.size()), 4);
    PutLe(body, static_cast<uint32_t>(data.size()), 4);
    PutLe(body, kDosStamp, 4);
    body.push_back('\x20');  // archive attribute
    body.push_back('\0');    // header level
    body.push_back(static_cast<char>(name.size()));
    body += name;
    PutLe(body, Crc16(data), 2);
    uint8_t sum = 0;
    for (unsigned char c : body) sum = static_cast<uint8_t>(sum + c);
    // The size leaves out its own byte and the sum's: 20 bytes before the name, the name, and 2 of
    // checksum, so 33 for FILE_ID.DIZ. Being one byte, it limits a name to 233 characters.
    out.push_back(static_cast<char>(body.size()));
    out.push_back(static_cast<char>(sum));
    out += body + data;
  }
  // A header size of 0 ends the archive.
  out.push_back('\0');
  return out;
}

// A RAR archive in the format of RAR 1.5 to 4, members stored.
std::string RarBlock(uint8_t type, uint16_t flags, std::string_view rest) {
  std::string body;
  body.push_back(static_cast<char>(type));
  PutLe(body, flags, 2);
  // The size counts the whole header: 2 bytes of checksum, 1 of type, 2 of flags, 2 for the size
  // itself, then the rest. The checksum is the low half of a CRC-32 over everything after it, so
  // it can be computed only once the body is complete.
  PutLe(body, static_cast<uint32_t>(7 + rest.size()), 2);
  body += rest;
  std::string block;
  PutLe(block, Crc32(body) & 0xFFFF, 2);
  return block + body;
}

std::string RarImage(const Members& members) {
  // The length is given because the signature ends with a zero byte, which a plain literal would
  // drop.
  std::string out("Rar!\x1A\x07\x00", 7);
  out += RarBlock(0x73, 0, std::string(6, '\0'));
  for (const auto& [name, data] : members) {
    std::string rest;
    PutLe(rest, static_cast<uint32_t>(data.size()), 4);  // packed
    PutLe(rest, static_cast<uint32_t>(data.size()), 4);  // unpacked
    rest.push_back('\0');                                // made under DOS
    PutLe(rest, Crc32(data), 4);
    PutLe(rest, kDosStamp, 4);
    rest.push_back('\x14');  // version 2.0 needed
    rest.push_back('\x30');  // stored
    PutLe(rest, static_cast<uint32_t>(name.size()), 2);
    PutLe(rest, 0x20, 4);
    rest += name;
    // The data stands outside the block: neither the header's size nor its checksum covers it. A
    // reader gets past it by the packed size, the first field of the rest.
    out += RarBlock(0x74, 0x8000, rest) + data;
  }
  out += RarBlock(0x7B, 0x4000, "");
  return out;
}

struct Archiver {
  const char* extension;
  const char* extractor;  // the program the shipped template runs
  const char* creator;    // the program that makes the archive, or null
  const char* create;     // its command: %o the archive, %m the member names
  std::function<std::string(const Members&)> image;  // when no creator
};

void PrintTo(const Archiver& archiver, std::ostream* out) { *out << archiver.extension; }

const Archiver kArchivers[] = {
    {"ZIP", "unzip", "zip", "zip -q -X %o %m", nullptr},
    {"ARJ", "arj", "arj", "arj a -y %o %m", nullptr},
    {"7Z", "7zz", "7zz", "7zz a -bd %o %m", nullptr},
    {"LZH", "lha", nullptr, nullptr, LhaImage},
    {"RAR", "unrar", nullptr, nullptr, RarImage},
};

const std::string kDiz = "Real description\r\nof the second line\r\n";

class ArchiverRoundTrip : public ::testing::TestWithParam<Archiver> {
 protected:
  void SetUp() override {
    const Archiver& archiver = GetParam();
    ORVANE_REQUIRE_TOOL(archiver.extractor);
    if (archiver.creator != nullptr) ORVANE_REQUIRE_TOOL(archiver.creator);
    fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "examples/station/PACKERS.CFG",
                  world.dir.path() / "PACKERS.CFG");
    world.packers = LoadPackers(world.host, world.console, world.program_dir, world.os,
                                world.stored, &world.warned);
    for (const char* dir : {"TEMP", "IN", "MAKE"}) fs::create_directory(world.dir.path() / dir);
    // ExtractDiz appends the file name directly to the directory, so the slash at the end is
    // needed.
    temp = world.dir.Sub("TEMP/");
  }

  // Makes an archive of `members` and puts it into IN under `name`.
  std::string Make(const Members& members, const std::string& name) {
    const Archiver& archiver = GetParam();
    // The archive is made under a plain name and renamed afterwards, because the wanted name may
    // hold quotes or a semicolon and the command below is not quoted. A leftover is removed first,
    // since archivers add to an archive that exists.
    fs::path made = world.dir.path() / "MAKE" / (std::string("MADE.") + archiver.extension);
    fs::remove(made);
    if (archiver.creator == nullptr) {
      testing::WriteWholeFile(made, archiver.image(members));
    } else {
      std::string names;
      for (const auto& [member, data] : members) {
        world.dir.Write("MAKE/" + member, data);
        names += " " + member;
      }
      std::string command = archiver.create;
      ReplaceAll(command, 1024, "%o", made.filename().string());
      ReplaceAll(command, 1024, "%m", names);
      ProgramCall call{"/bin/sh", {"-c", command}, world.dir.Sub("MAKE"), 60};
      EXPECT_EQ(world.posix->RunProgram(call), kDosOk);
      for (const auto& [member, data] : members) fs::remove(world.dir.path() / "MAKE" / member);
    }
    EXPECT_TRUE(fs::exists(made)) << "no archive made";
    fs::path target = world.dir.path() / "IN" / (name + "." + archiver.extension);
    fs::rename(made, target);
    return target.string();
  }

  // The content of the description file in TEMP, whatever its case.
  std::string ExtractedDiz() {
    for (const auto& entry : fs::directory_iterator(world.dir.path() / "TEMP")) {
      if (UpCaseCopy(entry.path().filename().string()) == "FILE_ID.DIZ") {
        return testing::ReadWholeFile(entry.path());
      }
    }
    // This text tells a missing description from an empty one.
    return "(none)";
  }

  TestRun world;
  std::string temp;
};

TEST_P(ArchiverRoundTrip, ShippedDefinitionsAreLoaded) {
  std::vector<std::string> names;
  for (const PackerRecord& record : world.packers.records()) names.push_back(record.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"7Z.DOS", "ARJ.DOS", "LHA.DOS", "RAR.DOS", "ZIP.DOS"}));
}

TEST_P(ArchiverRoundTrip, ExtractsTheDescriptionInEitherCase) {
  // The second round cannot pass on the first one's file: ExtractDiz deletes the old description
  // before it looks at the archive.
  for (const char* stored : {"FILE_ID.DIZ", "file_id.diz"}) {
    SCOPED_TRACE(stored);
    std::string archive = Make({{stored, kDiz}, {"README.TXT", "not this one\r\n"}}, "FILES");
    // The archive has a README.TXT too, so an extraction of all members would overwrite this text
    // or stop to ask.
    world.dir.Write("TEMP/README.TXT", "untouched");
    ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
    EXPECT_EQ(ExtractedDiz(), kDiz);
    EXPECT_EQ(world.dir.Read("TEMP/README.TXT"), "untouched");  // only the one file
    fs::remove(archive);
  }
  std::string line = world.ConsoleText();
  EXPECT_NE(line.find("Arch ..... "), std::string::npos) << line;
  EXPECT_EQ(line.find("Exec error"), std::string::npos) << line;
}

TEST_P(ArchiverRoundTrip, AnArchiveWithoutADescriptionGivesNone) {
  // ExtractDiz judges by whether the file exists after the run, so this one, if it stayed, would
  // pass for the new archive's description.
  world.dir.Write("TEMP/FILE_ID.DIZ", "left from the last file");
  std::string archive = Make({{"README.TXT", "text\r\n"}}, "FILES");
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(ExtractedDiz(), "(none)");
}

TEST_P(ArchiverRoundTrip, AnArchiveNameRunsNothing) {
  // A name that got executed would create X or Y where the shell runs: in TEMP if the template has
  // no %p, otherwise in the program's own directory. That one may hold such files already, so its
  // state is noted first and compared at the end.
  const fs::path cwd = fs::current_path();
  const bool x_before = fs::exists(cwd / "X");
  const bool y_before = fs::exists(cwd / "Y");
  // Single quotes keep these names as text. The quote inside It's is closed, escaped and opened
  // again, so that the quoted path of a ZIP ends in It'\''s.ZIP'.
  for (const char* name : {"A$(touch X)", "A`touch Y`", "A`id`", "A|B", "A;touch X", "It's"}) {
    SCOPED_TRACE(name);
    std::string archive = Make({{"FILE_ID.DIZ", kDiz}}, name);
    // The archiver gets the name as it is; extracting from it works.
    EXPECT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
    EXPECT_EQ(ExtractedDiz(), kDiz);
    fs::remove(archive);
  }
  // The whole tree is searched, because the directory in which the extractor is started depends on
  // its template.
  for (const auto& entry : fs::recursive_directory_iterator(world.dir.path())) {
    std::string leaf = entry.path().filename().string();
    EXPECT_TRUE(leaf != "X" && leaf != "Y") << entry.path();
  }
  EXPECT_EQ(fs::exists(cwd / "X"), x_before);
  EXPECT_EQ(fs::exists(cwd / "Y"), y_before);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ArchiverRoundTrip, ::testing::ValuesIn(kArchivers),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
}  // namespace orvane
