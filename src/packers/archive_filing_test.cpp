// The example station's PACKERS.CFG in whole runs of pelmark: real archives
// without LDESC lines are filed with the description inside them, and one
// without file_id.diz falls back to the TIC's DESC.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/station.h"
#include "support/test_run.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::Station;
using testing::TicBuilder;

struct Creator {
  const char* extension;
  const char* tool;       // makes the archive
  const char* extractor;  // the shipped template runs it
  const char* command;    // %o the archive, then the member names follow
};

// Without this the test library would print the parameter as raw bytes, pointers among them, which
// can differ from run to run.
void PrintTo(const Creator& creator, std::ostream* out) { *out << creator.extension; }

const Creator kCreators[] = {
    {"ZIP", "zip", "unzip", "zip -q %o"},
    {"ARJ", "arj", "arj", "arj a -y %o"},
    {"7Z", "7zz", "7zz", "7zz a -bd %o"},
};

const char kConfig[] =
    "inbound    in\n"
    "filebase   files\n"
    "tempdir    temp\n"
    "logname    pelmark.log\n"
    "extractdiz yes\n"
    "announce   yes\n"
    "msgtxtfile announce.txt\n";

class ArchiveFiling : public ::testing::TestWithParam<Creator> {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_TOOL(GetParam().tool);
    ORVANE_REQUIRE_TOOL(GetParam().extractor);
    station.WriteDos("pelmark.cfg", kConfig);
    station.WriteDos("AREAS.CFG", "UTILS  files/utils\n");
    fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "examples/station/PACKERS.CFG",
                  station.dir().path() / "PACKERS.CFG");
    fs::create_directories(station.dir().path() / "temp");
    fs::create_directories(station.dir().path() / "make");
  }

  // Makes in/NAME.EXT of the members and writes its TIC.
  void Receive(const std::string& base,
               const std::vector<std::pair<std::string, std::string>>& members) {
    const Creator& creator = GetParam();
    std::string archive = base + "." + creator.extension;
    std::string command = "cd '" + station.Path("make") + "' && " + creator.command;
    // The shell has changed into make, so the archive is reached through ../in and the members go
    // in under bare names. Each command has to contain %o, since replace throws when find gives
    // npos.
    command.replace(command.find("%o"), 2, "../in/" + archive);
    for (const auto& [name, content] : members) {
      station.Write("make/" + name, content);
      command += " " + name;
    }
    // With input from /dev/null, an archiver that asks a question gets an end of file instead of
    // waiting at the terminal.
    command += " > /dev/null 2>&1 < /dev/null";
    fs::create_directories(station.dir().path() / "in");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& [name, content] : members) fs::remove(station.dir().path() / "make" / name);
    // The TIC comes last because its Crc line is computed from the finished archive. It has a Desc
    // and no LDESC, so the description inside the archive can take the Desc's place.
    station.WriteDos("in/" + base + ".TIC",
                     TicBuilder()
                         .Line("Area UTILS")
                         .Line("Origin 2:5020/1")
                         .Line("From 2:5020/1")
                         .Line("File " + archive)
                         .Line("Desc From the TIC")
                         .Line("Crc " + testing::Crc32Hex(station.Read("in/" + archive)))
                         .Text());
  }

  Station station;
};

TEST_P(ArchiveFiling, TheDescriptionInsideTheArchiveIsFiledAndAnnounced) {
  const std::string ext = GetParam().extension;
  Receive("COOL", {{"FILE_ID.DIZ", "Cool tool v1\r\nDoes things\r\n"}, {"TOOL.EXE", "x"}});
  Receive("LOWER", {{"file_id.diz", "Lower case name\r\n"}, {"TOOL.EXE", "y"}});
  Receive("BARE", {{"TOOL.EXE", "z"}});
  testing::RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string arch = "Arch ..... " + ext + ".DOS\n";
  EXPECT_THAT(run.output, HasSubstr("File ..... COOL." + ext + "\n" + arch +
                                    "Desc ..... Cool tool v1\nDesc ..... Does things\n"));
  EXPECT_THAT(run.output,
              HasSubstr("File ..... LOWER." + ext + "\n" + arch + "Desc ..... Lower case name\n"));
  EXPECT_THAT(run.output,
              HasSubstr("File ..... BARE." + ext + "\n" + arch + "Desc ..... From the TIC\n"));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Exec error")));

  std::string list = station.Read("files/utils/FILES.BBS");
  if (list.empty()) list = station.Read("files/UTILS/FILES.BBS");
  std::string pad(13 - 5 - ext.size(), ' ');
  EXPECT_THAT(list,
              HasSubstr("COOL." + ext + pad + "Cool tool v1\r\n             Does things\r\n"));
  EXPECT_THAT(list,
              HasSubstr("LOWER." + ext + std::string(pad.size() - 1, ' ') + "Lower case name\r\n"));
  EXPECT_THAT(list, HasSubstr("BARE." + ext + pad + "From the TIC\r\n"));

  std::string announce = station.Read("announce.txt");
  EXPECT_THAT(announce, HasSubstr("Desc ..... Cool tool v1\r\nDesc ..... Does things\r\n"));
  EXPECT_THAT(announce, HasSubstr("Desc ..... From the TIC\r\n"));
  EXPECT_THAT(station.Read("pelmark.log"), HasSubstr("ORVAN Arch: " + ext + ".DOS\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ArchiveFiling, ::testing::ValuesIn(kCreators),
                         [](const auto& info) { return std::string(info.param.extension); });

// No tool is asked for here, unlike in the fixture: the list names what PACKERS.CFG defines, in
// order of name, with LHA and RAR among them although no test here makes such an archive.
TEST(ArchiveFilingList, SlashDListsTheShippedArchivers) {
  Station station;
  station.WriteDos("pelmark.cfg", kConfig);
  fs::copy_file(fs::path(ORVANE_SOURCE_DIR) / "examples/station/PACKERS.CFG",
                station.dir().path() / "PACKERS.CFG");
  testing::RunResult run = station.Run("/D");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Currently loaded packers:\n\n7Z.DOS\nARJ.DOS\nLHA.DOS\n"
                                    "RAR.DOS\nZIP.DOS\n"));
}

}  // namespace
}  // namespace orvane
