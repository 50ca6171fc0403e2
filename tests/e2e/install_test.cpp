// `cmake --install` into a prefix gives a station a sysop can start from:
// the program, its manual page and the example station's files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(InstallTest, InstalledFilesMakeAWorkingStation) {
  ScratchDir scratch;
  const fs::path prefix = scratch.path() / "prefix";
  std::string command = "cmake --install '" + std::string(ORVANE_BINARY_DIR) + "' --prefix '" +
                        prefix.string() + "' > '" + scratch.Sub("install.log") + "' 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << scratch.Read("install.log");

  EXPECT_TRUE(fs::exists(prefix / "bin/pelmark"));
  EXPECT_TRUE(fs::exists(prefix / "share/man/man1/pelmark.1"));
  const fs::path shared = prefix / "share/orvane";
  for (const char* name : {"pelmark.cfg", "AREAS.CFG", "PACKERS.CFG", "header.txt", "footer.txt"}) {
    EXPECT_TRUE(fs::exists(shared / name)) << name;
  }

  // A station as the README sets one up: the shared files, a link to the
  // installed program, and a TIC in its inbound.
  const fs::path station = scratch.path() / "station";
  fs::create_directories(station / "inbound");
  fs::create_directories(station / "temp");
  for (const auto& entry : fs::directory_iterator(shared)) {
    fs::copy_file(entry.path(), station / entry.path().filename());
  }
  fs::create_symlink(prefix / "bin/pelmark", station / "pelmark");
  WriteWholeFile(station / "inbound/NODELIST.Z23", "nodelist");
  WriteWholeFile(station / "inbound/N.TIC",
                 Dos("Area NODELIST\nOrigin 2:5020/1\nFrom 2:5020/1\nFile NODELIST.Z23\n"
                     "Desc Weekly nodelist\nCrc " +
                     Crc32Hex("nodelist") + "\nPw SECRET\n"));
  command = "cd '" + station.string() + "' && ./pelmark > console.txt 2>&1";
  status = std::system(command.c_str());
  std::string console = ReadWholeFile(station / "console.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << console;
  EXPECT_THAT(console, HasSubstr("Inbound files processed: 1\n"));
  EXPECT_THAT(ReadWholeFile(station / "files/NODELIST/FILES.BBS"),
              HasSubstr("NODELIST.Z23 Weekly nodelist\r\n"));
  EXPECT_FALSE(fs::exists(station / "inbound/N.TIC"));
  EXPECT_TRUE(fs::exists(station / "announce.txt"));
}

}  // namespace
}  // namespace orvane::testing
