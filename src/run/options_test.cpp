#include "run/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What a parse gave, in one line: the flags, the station, the DOS text.
std::string Summary(const ParsedOptions& parsed) {
  if (!parsed.error.empty()) return "error: " + parsed.error;
  const Options& o = parsed.options;
  std::string text = std::string(o.help ? "h" : "") + (o.version ? "V" : "") +
                     (o.quiet ? "q" : "") + (o.check ? "c" : "") + (o.hatch ? "H" : "");
  text += " station=" + o.station + " dos=" + o.dos_switches;
  return text;
}

TEST(OptionsTest, OptionsBesideDosSwitches) {
  const struct {
    const char* line;
    const char* summary;
  } cases[] = {
      {"", " station= dos="},
      {"-h", "h station= dos="},
      {"--help --version", "hV station= dos="},
      {"-qV", "Vq station= dos="},
      {"-q -C /srv/st", "q station=/srv/st dos="},
      {"-qC/srv/st", "q station=/srv/st dos="},
      {"--station=st --check", "c station=st dos="},
      {"--station st /BC /d", " station=st dos= /BC /d"},
      {"/dos/? /BC/BP", " station= dos= /dos/? /BC/BP"},
      {"/W32 -q /OS2", "q station= dos= /W32 /OS2"},
      // After "--" no word is an option, and none is a switch either.
      {"-q --", "q station= dos="},
      {"/DX", "error: unknown argument /DX"},
      {"-C", "error: option -C needs a value"},
      {"--quiet=1", "error: option --quiet takes no value"},
      {"--versio", "error: unknown option --versio"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(ParseOptions(Words(c.line))), c.summary) << c.line;
  }
}

TEST(OptionsTest, HatchTakesItsValuesWhateverTheyLookLike) {
  const ParsedOptions parsed =
      ParseOptions({"--hatch", "/home/sysop/-odd name.zip", "--area=TOOLS", "--desc", "-- a tool",
                    "--ldesc", "first", "--ldesc=", "--replaces", "TOOL*.ZIP"});
  ASSERT_EQ(parsed.error, "");
  const HatchRequest& hatch = parsed.options.hatch_request;
  EXPECT_TRUE(parsed.options.hatch);
  EXPECT_EQ(hatch.file, "/home/sysop/-odd name.zip");
  EXPECT_EQ(hatch.area, "TOOLS");
  EXPECT_EQ(hatch.desc, "-- a tool");
  EXPECT_EQ(hatch.ldesc, (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(hatch.replaces, "TOOL*.ZIP");
  EXPECT_EQ(ParseOptions({"--hatch", "f", "--area", "A", "--area", "B"}).error,
            "option --area is given twice");
  EXPECT_EQ(ParseOptions({"--hatch", "", "--area", "A"}).error, "option --hatch names no file");
  EXPECT_EQ(ParseOptions({"--hatch", "f", "--area", " "}).error, "option --hatch needs --area TAG");
  EXPECT_EQ(ParseOptions({"--hatch", "f", "--area", "A", "--ldesc", "a\rb"}).error,
            "options --area, --desc, --ldesc and --replaces take no control characters");
}

// The housekeeping's options: the lists take any file name, also one that
// looks like an option; retoss goes with a hatch, and runs as a run does.
TEST(OptionsTest, TheListsAndRetoss) {
  ParsedOptions parsed =
      ParseOptions({"--filelist", "-all files.txt", "--html=www/files.html", "-q", "/BC"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.filelist, "-all files.txt");
  EXPECT_EQ(parsed.options.html, "www/files.html");
  EXPECT_FALSE(parsed.options.retoss);
  EXPECT_EQ(Summary(parsed), "q station= dos= /BC");

  parsed = ParseOptions({"--retoss", "--hatch", "f.zip", "--area", "TOOLS"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.retoss);
  EXPECT_TRUE(parsed.options.hatch);
  EXPECT_EQ(ParseOptions({"--html", "p.html", "--hatch", "f", "--area", "A"}).error,
            "options --html and --hatch do not go together");
}

TEST(OptionsTest, HelpNamesEveryOptionAndSwitchAndVersionTheCrcCode) {
  const std::vector<std::string> usage = UsageLines("ticfiler");
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.front(), "Usage: ticfiler [options] [/switches]");
  std::string text;
  for (const std::string& line : usage) text += line + "\n";
  EXPECT_NE(text.find("keep ticfiler.cfg and AREAS.CFG in binary form"), std::string::npos);
  for (const char* option : {"--retoss", "--filelist FILE", "--html FILE"}) {
    EXPECT_NE(text.find(std::string("      ") + option + " "), std::string::npos) << option;
  }
  const std::vector<std::string> version = VersionLines();
  ASSERT_EQ(version.size(), 2u);
  EXPECT_EQ(version[0], "Orvane 1.4");
  EXPECT_EQ(version[1].rfind("CRC-32: ", 0), 0u);
}

}  // namespace
}  // namespace orvane
