#include "config/main_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "config/settings_binary.h"
#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "support/test_run.h"
#include "util/files.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

// What one load left behind. blank_line_pending holds the warned flag, which LoadMainConfig sets
// when the binary cannot be saved.
struct Loaded {
  Settings settings;
  std::string console;
  bool blank_line_pending = false;
};

// The default stamp of WriteConfig. As it is fixed, a text rewritten by a later WriteConfig still
// looks unchanged to the loader.
constexpr FileStamp kTextStamp{1700000000, 123456789};
constexpr FileStamp kTouchedStamp{1700000100, 5};

class MainConfigTest : public ::testing::Test {
 protected:
  // With this the tests set TEMP through host_.env; until they do, it reads as empty.
  MainConfigTest() { host_.own_environment = true; }

  std::string Dir() const { return dir_.path().string() + "/"; }
  std::string TextPath() const { return Dir() + "PELMARK.CFG"; }
  std::string BinaryPath() const { return Dir() + "PELMARK.BIN"; }

  // Writes the configuration (lines with CR LF) and gives it a fixed stamp.
  void WriteConfig(std::string_view lines, FileStamp stamp = kTextStamp) {
    std::string text;
    for (char c : lines) {
      if (c == '\n')
        text += "\r\n";
      else
        text.push_back(c);
    }
    dir_.Write("PELMARK.CFG", text);
    // Set after the write, which gives the file a time of its own. ASSERT returns from this helper
    // only; the calling test goes on.
    ASSERT_EQ(host_.SetStamp(TextPath(), stamp), kDosOk);
  }

  Loaded Load(bool binary) {
    host_.console().clear();
    bool warned = false;
    Settings settings =
        LoadMainConfig(host_, console_, Dir() + "PELMARK",
                       binary ? StoredForm::kWhileCurrent : StoredForm::kTextOnly, &warned);
    // Text still held in console_ reaches host_.console() here. When LoadMainConfig throws, this
    // line is skipped, and ExpectStop relies on FatalError having put its message out.
    console_.Flush();
    return {settings, host_.console(), warned};
  }

  // " (PELMARK.CFG line N)" and the line end: how an error names its line.
  std::string At(int line) const {
    return " (" + TextPath() + " line " + std::to_string(line) + ")\n";
  }

  // A configuration of `lines` ends the run at start with `console`.
  void ExpectStop(const std::string& lines, const std::string& console) {
    WriteConfig(lines + "\n");
    try {
      Load(false);
      ADD_FAILURE() << "no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kExit);
      EXPECT_EQ(stop.code(), 1);
    }
    EXPECT_EQ(host_.console(), console);
  }

  Settings LoadText(std::string_view lines) {
    WriteConfig(lines);
    return Load(false).settings;
  }

  // What a configuration of only "announce yes" gives.
  Settings AnnounceDefaults() const {
    Settings s;
    s.inbound = "inbound/";
    s.filebase = "filebase/";
    s.badfiles = "";
    s.logname = Dir() + "PELMARK.LOG";
    s.logbufsize = 2000;
    s.announce = true;
    s.addmsgid = false;
    s.msgtxtfile = "announce.txt";
    s.headerfile = "";
    s.footerfile = "";
    s.origin = "No Origin";
    s.address = "2:2/2.2";
    s.prefixtolog = ">@%#&$!-+=*:";
    s.checkcrc = false;
    s.replaces = false;
    s.extractdiz = false;
    s.tempdir = std::filesystem::current_path().string() + "/";
    s.cutgraph = {};
    s.longdescstr = std::string(13, ' ');
    s.cutlines = {};
    s.packet.address = "2:2/2.2";
    s.packet.pktto = "2:2/2.2";
    return s;
  }

  // Declared before the references below: members are initialised in this order, and each
  // reference is bound to a part of run_.
  testing::TestRun run_;
  testing::ScratchDir& dir_ = run_.dir;
  testing::TestHost& host_ = run_.host;
  Console& console_ = run_.console;
};

TEST_F(MainConfigTest, AnnounceOnlyGivesEveryDefault) {
  EXPECT_EQ(LoadText("announce yes\n"), AnnounceDefaults());
}

TEST_F(MainConfigTest, TempDirComesFromTemp) {
  struct Case {
    const char* temp;
    std::string expected;
  };
  // Made absolute in the case written: the run makes it as it is named.
  const std::string cwd = std::filesystem::current_path().string();
  const Case cases[] = {
      {"/var/tmp", "/var/tmp/"},
      {"/var/tmp/", "/var/tmp/"},
      {"/var/./x/../tmp", "/var/tmp/"},
      {"scratch", cwd + "/scratch/"},
      {"", cwd + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    host_.env["TEMP"] = c.temp;
    EXPECT_EQ(LoadText("announce yes\n").tempdir, c.expected);
  }
  host_.env["TEMP"] = "/var/tmp";
  EXPECT_EQ(LoadText("tempdir /opt/Work\n").tempdir, "/opt/Work/");
}

TEST_F(MainConfigTest, AnnounceOffClearsAnnouncementSettings) {
  // The values are given in the text, yet stay empty, because SettingsOf reads them only when
  // announce is on. The second load has the same lines with the switch on and shows that they
  // would have been taken.
  Settings s = LoadText(
      "announce off\naddmsgid yes\nmsgtxtfile out.txt\nheaderfile h.tpl\nfooterfile f.tpl\n"
      "origin My Station\naddress 2:5020/1\n");
  EXPECT_FALSE(s.announce);
  EXPECT_FALSE(s.addmsgid);
  EXPECT_EQ(s.msgtxtfile, "");
  EXPECT_EQ(s.headerfile, "");
  EXPECT_EQ(s.footerfile, "");
  EXPECT_EQ(s.origin, "");
  EXPECT_EQ(s.address, "");

  Settings on = LoadText(
      "announce on\naddmsgid yes\nmsgtxtfile out.txt\nheaderfile h.tpl\nfooterfile f.tpl\n"
      "origin My Station\naddress 2:5020/1\n");
  EXPECT_TRUE(on.addmsgid);
  EXPECT_EQ(on.msgtxtfile, "out.txt");
  EXPECT_EQ(on.headerfile, "h.tpl");
  EXPECT_EQ(on.footerfile, "f.tpl");
  EXPECT_EQ(on.origin, "My Station");
  EXPECT_EQ(on.address, "2:5020/1");
}

TEST_F(MainConfigTest, ValueRules) {
  struct Case {
    std::string lines;
    std::function<std::string(const Settings&)> field;
    std::string expected;
  };
  auto inbound = [](const Settings& s) { return s.inbound; };
  auto filebase = [](const Settings& s) { return s.filebase; };
  auto badfiles = [](const Settings& s) { return s.badfiles; };
  auto logname = [](const Settings& s) { return s.logname; };
  auto logbufsize = [](const Settings& s) { return std::to_string(s.logbufsize); };
  auto origin = [](const Settings& s) { return s.origin; };
  auto prefix = [](const Settings& s) { return s.prefixtolog; };
  auto longdesc = [](const Settings& s) { return s.longdescstr; };
  auto switches = [](const Settings& s) {
    return std::string() + (s.checkcrc ? 'C' : '-') + (s.replaces ? 'R' : '-') +
           (s.extractdiz ? 'X' : '-');
  };
  auto cutgraph = [](const Settings& s) {
    return std::string() + (s.cutgraph.desc ? "DESC " : "") + (s.cutgraph.diz ? "DIZ " : "") +
           (s.cutgraph.spc ? "SPC " : "") + (s.cutgraph.notxt ? "NOTXT " : "");
  };
  const std::string p79(79, 'p');
  const Case cases[] = {
      // The case stays as written: what the run makes is made so.
      {"INBOUND c:/fido/in", inbound, "c:/fido/in/"},
      {"inbound /fido/In/", inbound, "/fido/In/"},
      {"inbound x:\\in\\", inbound, "x:\\in\\"},
      {"inbound first\ninbound second", inbound, "first/"},
      {"filebase Files", filebase, "Files/"},
      {"inbound " + std::string(78, 'p'), inbound, std::string(78, 'p') + "/"},
      // Paths are whole, and a directory always gets its separator.
      {"inbound " + p79, inbound, p79 + "/"},
      {"inbound " + std::string(90, 'p'), inbound, std::string(90, 'p') + "/"},
      {"filebase " + std::string(254, 'f'), filebase, std::string(254, 'f') + "/"},
      {"badfiles bad", badfiles, "bad/"},
      {"badfiles", badfiles, ""},
      {"badfiles " + std::string(90, 'b'), badfiles, std::string(90, 'b') + "/"},
      {"logname /fido/Run.log", logname, "/fido/Run.log"},
      {"logname " + std::string(255, 'l'), logname, std::string(255, 'l')},
      {"logbufsize abc", logbufsize, "2000"},
      {"logbufsize", logbufsize, "2000"},
      {"logbufsize 1000H", logbufsize, "4096"},
      {"logbufsize 0x800", logbufsize, "2048"},
      {"logbufsize 0", logbufsize, "0"},
      {"logbufsize -5", logbufsize, "-5"},
      {"logbufsize 70000", logbufsize, "4464"},
      {"announce yes\norigin   My Station  ", origin, "My Station"},
      {"announce yes\norigin \"  My Station  \"", origin, "  My Station  "},
      {"announce yes\norigin", origin, ""},
      {"prefixtolog \"+-!\"", prefix, "+-!"},
      {"prefixtolog", prefix, ""},
      {"longdescstr \"  |  \"", longdesc, "  |  "},
      {"longdescstr", longdesc, ""},
      {"checkcrc yes\nreplaces 1\nextractdiz On", switches, "CRX"},
      {"checkcrc no\nreplaces true\nextractdiz", switches, "---"},
      {"cutgraph desc diz", cutgraph, "DESC DIZ "},
      {"cutgraph nodiz", cutgraph, "DIZ "},
      {"cutgraph Spc,NoTxt", cutgraph, "SPC NOTXT "},
      {"cutgraph", cutgraph, ""},
      {"include " + dir_.Sub("more.cfg"), inbound, "from/include/"},
  };
  dir_.Write("more.cfg", "inbound from/include\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(c.field(LoadText(c.lines + "\n")), c.expected);
  }
}

TEST_F(MainConfigTest, CutlinesSet) {
  // The two lines with -- give one entry, the quoted and the bare empty value give none, and
  // quotes keep the blanks around x. Case counts, so Abc and abc are two entries; the part from
  // the semicolon on is dropped.
  Settings s = LoadText(
      "cutlines --\ncutlines zz\ncutlines --\ncutlines \"\"\ncutlines\ncutlines \" x \"\n"
      "CUTLINES Abc\ncutlines abc ; comment\n");
  EXPECT_EQ(s.cutlines, (std::set<std::string>{" x ", "--", "Abc", "abc", "zz"}));
  EXPECT_TRUE(LoadText("announce yes\n").cutlines.empty());
}

TEST_F(MainConfigTest, MissingTextEndsTheRun) {
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    if (binary) {
      // A binary file alone is not enough, whatever its stamp.
      Settings s = AnnounceDefaults();
      std::string image;
      ASSERT_TRUE(EncodeSettings(s, &image));
      dir_.Write("PELMARK.BIN", image);
      ASSERT_EQ(host_.SetStamp(BinaryPath(), kTextStamp), kDosOk);
    }
    try {
      Load(binary);
      ADD_FAILURE() << "no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kExit);
      EXPECT_EQ(stop.code(), 1);
    }
    EXPECT_EQ(host_.console(), "Error: Can not open file " + TextPath() + "\n");
  }
}

TEST_F(MainConfigTest, EmptyOrOverlongPathSettingsEndTheRunByName) {
  const struct {
    std::string lines;
    std::string error;
  } cases[] = {
      // With its separator an empty value would be the root.
      {"inbound ; later", "Error: Setting inbound is empty" + At(1)},
      {"filebase", "Error: Setting filebase is empty" + At(1)},
      // No file to create: the log could not be opened, nor the announcement.
      {"logname", "Error: Setting logname is empty" + At(1)},
      {"announce yes\nmsgtxtfile ; none", "Error: Setting msgtxtfile is empty" + At(2)},
      {"inbound " + std::string(256, 'i'),
       "Error: Setting inbound is longer than 255 characters" + At(1)},
      // 255 characters and the separator.
      {"badfiles " + std::string(255, 'b'),
       "Error: Setting badfiles is longer than 255 characters" + At(1)},
      {"logname " + std::string(300, 'l'),
       "Error: Setting logname is longer than 255 characters" + At(1)},
      {"announce yes\nfooterfile " + std::string(256, 'f'),
       "Error: Setting footerfile is longer than 255 characters" + At(2)},
      {"tempdir /" + std::string(255, 't'),
       "Error: Setting tempdir is longer than 255 characters" + At(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.substr(0, 40));
    ExpectStop(c.lines, c.error);
  }
  // The longest that fits.
  EXPECT_EQ(LoadText("badfiles " + std::string(254, 'b') + "\n").badfiles,
            std::string(254, 'b') + "/");
}

// A hub's settings come with the rest; its address is read with an
// announcement or without, and the binary form keeps it all.
TEST_F(MainConfigTest, HubSettingsAndTheirAddress) {
  WriteConfig(
      "address 2:5020/2\noutbound /fido/outb\nhatch hatch\nlink 2:5020/1 Secret\n"
      "link 2:5020/3\nforward nodelist 2:5020/1 2:5020/3\nforward TOOLS 2:5020/3\n");
  // The binary does not exist yet, so this load parses the text and stores it.
  Loaded loaded = Load(true);
  EXPECT_EQ(loaded.console, "");
  const Settings& s = loaded.settings;
  EXPECT_FALSE(s.announce);
  EXPECT_EQ(s.address, "2:5020/2");
  EXPECT_EQ(s.hub.address, (FtnAddress{2, 5020, 2, 0, ""}));
  EXPECT_EQ(s.hub.outbound, "/fido/outb/");
  EXPECT_EQ(s.hub.hatch, "hatch/");
  EXPECT_EQ(s.hub.DownlinksOf("NODELIST"),
            (std::vector<Downlink>{{{2, 5020, 1, 0, ""}, "Secret"}, {{2, 5020, 3, 0, ""}, ""}}));
  EXPECT_EQ(s.hub.DownlinksOf("tools").size(), 1u);
  Settings stored;
  ASSERT_TRUE(DecodeSettings(dir_.Read("PELMARK.BIN"), &stored));
  EXPECT_EQ(stored, s);
  // This time the stamps agree and the settings come from the binary.
  EXPECT_EQ(Load(true).settings, s);

  // No hub: the address stays an announcement's setting.
  EXPECT_EQ(LoadText("address 2:5020/2\noutbound /fido/outb\n").address, "");
}

TEST_F(MainConfigTest, HubStartUpErrors) {
  const struct {
    std::string lines;
    std::string error;
  } cases[] = {
      {"link 2:5020/1\noutbound outb\naddress 2:5020/2\nforward NODELIST 2:5020/9",
       "Error: forward NODELIST: 2:5020/9 is not a link" + At(4)},
      {"link 2:5020/1\naddress 2:5020/2\nforward NODELIST 2:5020/1",
       "Error: forward needs the mailer's outbound (outbound DIR)\n"},
      // The default address would pass for one; a hub must name its own.
      {"link 2:5020/1\noutbound outb\nforward NODELIST 2:5020/1",
       "Error: forward and hatch need this station's address (address ZONE:NET/NODE)\n"},
      {"announce yes\nhatch hatch",
       "Error: forward and hatch need this station's address (address ZONE:NET/NODE)\n"},
      {"hatch hatch\naddress Fido Station",
       "Error: address Fido Station is no node address" + At(2)},
      {"address 2:5020/2\nhatch " + std::string(256, 'h'),
       "Error: Setting hatch is longer than 255 characters" + At(2)},
      {"address 2:5020/2\nlink 2:5020/1\nforward A 2:5020/1\noutbound " + std::string(256, 'o'),
       "Error: Setting outbound is longer than 255 characters" + At(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.substr(0, 60));
    ExpectStop(c.lines, c.error);
  }
}

// The housekeeping comes with the rest, the page's origin and address as
// configured also without an announcement; the lists' paths are checked as
// every path setting is, and a purge line that cannot be read stops the run.
TEST_F(MainConfigTest, HousekeepingSettings) {
  WriteConfig(
      "purge NODEDIFF 14\npurge * 365\nfilelist files.txt\nhtmllist www/files.html\n"
      "origin \"The Station\"\naddress 2:5020/9999\n");
  Loaded loaded = Load(true);
  EXPECT_EQ(loaded.console, "");
  const Settings& s = loaded.settings;
  EXPECT_EQ(s.housekeeping.purge, (std::vector<PurgeRule>{{"NODEDIFF", 14}, {"*", 365}}));
  EXPECT_EQ(s.housekeeping.filelist, "files.txt");
  EXPECT_EQ(s.housekeeping.htmllist, "www/files.html");
  EXPECT_EQ(s.housekeeping.origin, "The Station");
  EXPECT_EQ(s.housekeeping.address, "2:5020/9999");
  EXPECT_EQ(s.origin, "");  // the announcement's, which is off
  EXPECT_EQ(Load(true).settings, s);

  ExpectStop("filelist x\npurge * 7\npurge NODEDIFF",
             "Error: purge NODEDIFF names no number of days" + At(3));
  ExpectStop("htmllist " + std::string(256, 'h'),
             "Error: Setting htmllist is longer than 255 characters" + At(1));
  ExpectStop("filelist " + std::string(256, 'f'),
             "Error: Setting filelist is longer than 255 characters" + At(1));
}

TEST_F(MainConfigTest, PathTooLongForTheBinaryFormIsParsedEachTime) {
  const std::string inbound(80, 'i');
  WriteConfig("inbound " + inbound + "\n");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Loaded loaded = Load(true);
    EXPECT_EQ(loaded.console, "Warning: can not save binary configuration\n");
    EXPECT_TRUE(loaded.blank_line_pending);
    EXPECT_EQ(loaded.settings.inbound, inbound + "/");
    EXPECT_FALSE(dir_.Exists("PELMARK.BIN"));
  }
}

TEST_F(MainConfigTest, ReadErrorInTextIsRuntimeError) {
  WriteConfig("announce yes\n");
  // Without the switch the binary is not touched, so the first read of the load is the text's.
  host_.FailNth(FaultHost::kRead, 1, kDosReadFault);
  try {
    Load(false);
    ADD_FAILURE() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
}

TEST_F(MainConfigTest, WithoutSwitchBinaryIsNeitherReadNorWritten) {
  WriteConfig("inbound in\n");
  Load(false);
  EXPECT_FALSE(dir_.Exists("PELMARK.BIN"));

  Settings other = AnnounceDefaults();
  std::string image;
  ASSERT_TRUE(EncodeSettings(other, &image));
  dir_.Write("PELMARK.BIN", image);
  ASSERT_EQ(host_.SetStamp(BinaryPath(), kTextStamp), kDosOk);
  EXPECT_EQ(Load(false).settings.inbound, "in/");
  EXPECT_EQ(dir_.Read("PELMARK.BIN"), image);
}

TEST_F(MainConfigTest, BinaryRoundTrip) {
  WriteConfig(
      "inbound /fido/in\nannounce yes\norigin \"A Station\"\ncutlines --\ncutlines ==\n"
      "cutgraph diz\nlogbufsize 100\n");
  Loaded first = Load(true);
  EXPECT_EQ(first.console, "");
  EXPECT_FALSE(first.blank_line_pending);
  EXPECT_EQ(first.settings.inbound, "/fido/in/");
  ASSERT_TRUE(dir_.Exists("PELMARK.BIN"));
  EXPECT_EQ(FileTimeOf(host_, BinaryPath()), kTextStamp);
  Settings stored;
  ASSERT_TRUE(DecodeSettings(dir_.Read("PELMARK.BIN"), &stored));
  EXPECT_EQ(stored, first.settings);

  // A changed text under its old stamp is not read: the binary is.
  WriteConfig("inbound /elsewhere\n", kTextStamp);
  EXPECT_EQ(Load(true).settings, first.settings);

  // Without the switch the text counts.
  EXPECT_EQ(Load(false).settings.inbound, "/elsewhere/");

  // A new stamp on the text makes the next load parse it and rewrite the
  // binary with that stamp.
  ASSERT_EQ(host_.SetStamp(TextPath(), kTouchedStamp), kDosOk);
  Loaded touched = Load(true);
  EXPECT_EQ(touched.settings.inbound, "/elsewhere/");
  EXPECT_EQ(FileTimeOf(host_, BinaryPath()), kTouchedStamp);
  ASSERT_TRUE(DecodeSettings(dir_.Read("PELMARK.BIN"), &stored));
  EXPECT_EQ(stored, touched.settings);
}

TEST_F(MainConfigTest, WrongMagicIsIgnoredAndOverwritten) {
  WriteConfig("inbound text\n");
  Settings other = AnnounceDefaults();
  std::string image;
  ASSERT_TRUE(EncodeSettings(other, &image));
  image[0] = 'p';
  dir_.Write("PELMARK.BIN", image);
  ASSERT_EQ(host_.SetStamp(BinaryPath(), kTextStamp), kDosOk);
  Loaded loaded = Load(true);
  EXPECT_EQ(loaded.settings.inbound, "text/");
  EXPECT_EQ(loaded.console, "");
  EXPECT_EQ(dir_.Read("PELMARK.BIN").substr(0, 12), std::string("Pelmark.Bin\x1A"));
}

TEST_F(MainConfigTest, BinaryCutAtEveryLengthGivesTheTextSettings) {
  WriteConfig("inbound old\ncutlines one\ncutlines two\n");
  const Settings old_settings = Load(true).settings;
  const std::string image = dir_.Read("PELMARK.BIN");
  ASSERT_GT(image.size(), 1700u);

  // Old and new text share one stamp, so the complete old image counts as current, and the
  // settings returned tell which file was used.
  WriteConfig("inbound new\ncutlines three\n");
  host_.console().clear();
  const Settings new_settings = Load(false).settings;
  ASSERT_NE(old_settings, new_settings);
  std::string new_image;
  ASSERT_TRUE(EncodeSettings(new_settings, &new_image));

  // The last round, with nothing cut, is the control: it must give the old settings, since the
  // stamp agrees and the image is whole.
  for (std::size_t length = 0; length <= image.size(); ++length) {
    // Written anew each round, because the load before replaced the cut image with that of the new
    // text.
    dir_.Write("PELMARK.BIN", image.substr(0, length));
    ASSERT_EQ(host_.SetStamp(BinaryPath(), kTextStamp), kDosOk);
    Loaded loaded = Load(true);
    if (length == image.size()) {
      ASSERT_EQ(loaded.settings, old_settings);
    } else {
      ASSERT_EQ(loaded.settings, new_settings) << "length " << length;
      ASSERT_EQ(dir_.Read("PELMARK.BIN"), new_image) << "length " << length;
    }
    ASSERT_EQ(loaded.console, "") << "length " << length;
  }
}

TEST_F(MainConfigTest, UnreadableBinaryGivesTheTextSettings) {
  WriteConfig("inbound old\n");
  Load(true);
  WriteConfig("inbound new\n", kTextStamp);
  // The first read of the run is the binary's.
  host_.FailNth(FaultHost::kRead, 1, kDosReadFault);
  EXPECT_EQ(Load(true).settings.inbound, "new/");
}

TEST_F(MainConfigTest, BinaryThatCannotBeSavedWarns) {
  struct Case {
    const char* name;
    FaultHost::Operation op;
  };
  const Case cases[] = {
      {"create", FaultHost::kOpen},
      {"write", FaultHost::kWrite},
      {"stamp", FaultHost::kSetStamp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig("inbound in\n");
    // The text is opened first, the binary second.
    host_.FailNth(c.op, c.op == FaultHost::kOpen ? 2 : 1, kDosAccessDenied);
    Loaded loaded = Load(true);
    EXPECT_EQ(loaded.console, "Warning: can not save binary configuration\n");
    EXPECT_TRUE(loaded.blank_line_pending);
    EXPECT_EQ(loaded.settings.inbound, "in/");
    // Whatever was left of the binary is not used by the next load.
    WriteConfig("inbound again\n", kTextStamp);
    EXPECT_EQ(Load(true).settings.inbound, "again/");
    ASSERT_TRUE(host_.Delete(BinaryPath()) == kDosOk);
  }
}

}  // namespace
}  // namespace orvane
