#include "areas/area_tag_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using namespace std::string_literals;
using testing::ScratchDir;

// A station whose configured paths are upper case while the disk holds them
// in lower case, as a DOS configuration names them.
struct TagStation {
  TagStation() {
    for (const char* dir :
         {"files/inbound", "files/temp", "files/prog/x", "bad", "logs", "incoming/in"}) {
      std::filesystem::create_directories(scratch.path() / dir);
    }
    root = scratch.path().string() + "/";
    settings.filebase = root + "FILES/";
    settings.inbound = root + "FILES/INBOUND/";
    settings.badfiles = root + "BAD/";
    settings.tempdir = root + "FILES/TEMP/";
    settings.logname = root + "LOGS/PELMARK.LOG";
  }
  bool Safe(std::string_view tag, const std::string& program_dir) {
    return NewAreaTagIsSafe(*host, settings, program_dir, tag);
  }
  ScratchDir scratch;
  std::unique_ptr<Host> host = MakePosixHost();
  std::string root;
  Settings settings;
};

TEST(NewAreaTagIsSafeTest, TagsThatWouldNameTheStation) {
  TagStation t;
  const std::string program = t.root + "FILES/PROG/X/";
  const struct {
    std::string tag;
    bool safe;
  } cases[] = {
      {"NODELIST", true},   {"FIDO.NODE.DIFFS", true},
      {"../../ETC", true},                       // periods go: "//ETC", below filebase
      {"A/.B/..C", true},                        // "A/B/C"
      {"X Y", true},        {"INBOUND", false},  // the inbound itself
      {"TEMP", false},                           // tempdir
      {"PROG", false},                           // above the program's directory
      {"PROG/X", false},                         // the program's directory
      {"PROG/Y", true},     {"..", false},       // no name left: filebase itself
      {".", false},         {"", false},
      {"/", false},          // filebase again
      {"/////////", false},  // "////////./": the inserted period, filebase
      {"\\", false},        {"NUL\0AREA"s, false},
      {"TAB\tAREA", false}, {"ESC\x1b[2J", false},
      {"DEL\x7f", false},   {"HIGH\xe9\xff", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.Safe(c.tag, program), c.safe) << "tag \"" << c.tag << "\"";
  }
}

// The directories of the hub, the packets and the robot below filebase are
// the station's too: the hatch directory's TICs are filed without a sender
// check, and the others are read by the mailer and the tosser.
TEST(NewAreaTagIsSafeTest, TheHubsDirectoriesAreNoAreas) {
  TagStation t;
  t.settings.hub.hatch = t.root + "FILES/HATCH/";
  t.settings.hub.outbound = t.root + "FILES/OUT/BND/";
  t.settings.packet.pktdir = t.root + "FILES/PKT/";
  t.settings.filefix.netmaildir = t.root + "FILES/NETMAIL/";
  const std::string program = t.root + "FILES/PROG/X/";
  const struct {
    const char* tag;
    bool safe;
  } cases[] = {
      {"HATCH", false},   {"OUT", false},      {"OUT/BND", false}, {"PKT", false},
      {"NETMAIL", false}, {"OUT/OTHER", true}, {"HATCHED", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.Safe(c.tag, program), c.safe) << "tag \"" << c.tag << "\"";
  }
}

// With filebase "." the station's own directories are areas' neighbours:
// each of them, and the directory above the inbound, is refused.
TEST(NewAreaTagIsSafeTest, FilebaseThatHoldsTheStation) {
  TagStation t;
  t.settings.filebase = t.root;
  t.settings.inbound = t.root + "IN/BOX/";
  const struct {
    const char* tag;
    bool safe;
  } cases[] = {
      {"IN", false},    {"IN/BOX", false}, {"BAD", false},   {"LOGS", false},
      {"FILES", false}, {"NEWAREA", true}, {"IN/OUT", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.Safe(c.tag, t.root + "FILES/PROG/X/"), c.safe) << c.tag;
  }
  // The program beside the configuration in the station's top directory:
  // every area is below it, which is allowed, and none is it.
  EXPECT_TRUE(t.Safe("NEWAREA", t.root));
  EXPECT_FALSE(t.Safe("..", t.root));
}
}  // namespace
}  // namespace orvane
