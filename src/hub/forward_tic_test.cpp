#include "hub/forward_tic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/station.h"

namespace orvane {
namespace {

using orvane::testing::KeywordLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const FtnAddress kOwn{2, 5020, 2, 0, ""};
const Downlink kA{{2, 5020, 1, 0, ""}, "Secret"};
const Downlink kC{{2, 5020, 3, 0, ""}, ""};
const Downlink kD{{2, 5020, 4, 1, ""}, "PointPw"};
const Downlink kE{{1, 100, 5, 0, ""}, "Zone1"};

// A TIC as the reader leaves it: keywords upper case, values trimmed, a long
// description's indentation kept.
KeywordList Received() {
  KeywordList tic;
  tic.AddLine("AREA", "NodeList");
  tic.AddLine("ORIGIN", "2:5020/1");
  tic.AddLine("FROM", "2:5020/1");
  tic.AddLine("TO", "2:5020/2");
  tic.AddLine("FILE", "nodelist.z23");
  tic.AddLine("SIZE", "1");
  tic.AddLine("CRC", "00000000");
  tic.AddLine("DESC", "Weekly nodelist");
  tic.AddLine("DESC", "second desc line");
  tic.AddLine("LDESC", "Weekly nodelist,");
  tic.AddLine("LDESC", "   day 23");
  tic.AddLine("REPLACES", "NODELIST.Z*");
  tic.AddLine("CREATED", "by SomeTic 2.0");
  tic.AddLine("PATH", "2:5020/1 1699990000 Tue Nov 14 19:26:40 2023 UTC");
  tic.AddLine("SEENBY", "2:5020/1");
  tic.AddLine("SEENBY", "2:5020/9 1:100/5");
  tic.AddLine("PW", "Secret");
  return tic;
}

ForwardSource SourceOf(const KeywordList& tic) {
  ForwardSource source;
  source.received = &tic;
  source.file = {"NODELIST.Z23", 123456, 0x0BADCAFEu};
  source.own = kOwn;
  source.unix_seconds = 1700000000;
  source.created_by = "Orvane v1.4";
  return source;
}

TEST(ForwardTargets, AllDownlinksButTheSenderAndTheSeen) {
  KeywordList tic = Received();
  // A (the sender, also in Seenby) and E (in Seenby, another zone) are left
  // out; so is the station itself; C and D get it.
  EXPECT_THAT(ForwardTargets({kA, kC, kD, kE, {kOwn, ""}}, tic, kOwn), ElementsAre(kC, kD));

  KeywordList bare;
  bare.AddLine("FROM", "2:5020/3@fidonet");
  // The sender matched by node whatever its domain; a node twice gets one TIC.
  EXPECT_THAT(ForwardTargets({kA, kC, kA}, bare, kOwn), ElementsAre(kA));
  // Without From and Seenby every downlink gets it.
  EXPECT_THAT(ForwardTargets({kA, kC}, KeywordList(), kOwn), ElementsAre(kA, kC));
  EXPECT_TRUE(ForwardTargets({}, tic, kOwn).empty());
}

TEST(ForwardTicLines, TheTicForOneDownlinkLineByLine) {
  KeywordList tic = Received();
  const std::vector<Downlink> targets = ForwardTargets({kA, kC, kD}, tic, kOwn);
  EXPECT_THAT(ForwardTicLines(SourceOf(tic), kD, targets),
              ElementsAreArray(std::vector<std::string>{
                  "Area NodeList",
                  "Origin 2:5020/1",
                  "From 2:5020/2",
                  "To 2:5020/4.1",
                  "File NODELIST.Z23",
                  "Size 123456",
                  "Crc 0BADCAFE",
                  "Desc Weekly nodelist",
                  "Desc second desc line",
                  "LDesc Weekly nodelist,",
                  "LDesc    day 23",
                  "Replaces NODELIST.Z*",
                  "Created by Orvane v1.4",
                  "Path 2:5020/1 1699990000 Tue Nov 14 19:26:40 2023 UTC",
                  "Path 2:5020/2 1700000000 Tue Nov 14 22:13:20 2023 UTC",
                  "Seenby 2:5020/1",
                  "Seenby 2:5020/9",
                  "Seenby 1:100/5",
                  "Seenby 2:5020/2",
                  "Seenby 2:5020/3",
                  "Seenby 2:5020/4.1",
                  "Pw PointPw",
              }));
}

TEST(ForwardTicLines, AHatchedFileWithALongNameAndNoPassword) {
  // What a completed hatch TIC holds: no Path, no Seenby, no description.
  KeywordList tic;
  tic.AddLine("AREA", "TOOLS");
  tic.AddLine("ORIGIN", "2:5020/2");
  tic.AddLine("FROM", "2:5020/2");
  tic.AddLine("FILE", "TOOLS.TAR.GZ");
  ForwardSource source = SourceOf(tic);
  source.file = {"TOOLS.TAR.GZ", 0, 0};
  source.unix_seconds = 0;
  EXPECT_THAT(ForwardTicLines(source, kC, {kC, kA}),
              ElementsAre("Area TOOLS", "Origin 2:5020/2", "From 2:5020/2", "To 2:5020/3",
                          "File TOOLS.TAR.GZ", "Lfile TOOLS.TAR.GZ", "Size 0", "Crc 00000000",
                          "Created by Orvane v1.4", "Path 2:5020/2 0 Thu Jan  1 00:00:00 1970 UTC",
                          "Seenby 2:5020/2", "Seenby 2:5020/3", "Seenby 2:5020/1"));
}

// A downlink files by the Area line it takes, and a receiver that takes the
// last of several would file (and forward) into an area this station never
// sent the file to: each TIC names the area it was filed by, once.
TEST(ForwardTicLines, OneAreaAndOneOriginWhateverTheTicHeld) {
  KeywordList tic;
  tic.AddLine("AREA", "SysOp.Tools");
  tic.AddLine("AREA", "PRIVATE");
  tic.AddLine("ORIGIN", "2:5020/1");
  tic.AddLine("ORIGIN", "9:9/9");
  tic.AddLine("FROM", "2:5020/1");
  const std::vector<std::string> lines = ForwardTicLines(SourceOf(tic), kC, {kC});
  EXPECT_THAT(KeywordLines(lines, "Area"), ElementsAre("Area SysOp.Tools"));
  EXPECT_THAT(KeywordLines(lines, "Origin"), ElementsAre("Origin 2:5020/1"));

  // A tag is filed by its first 50 characters; so it is sent on.
  KeywordList long_tag;
  long_tag.AddLine("AREA", std::string(50, 'A') + "-MORE");
  EXPECT_THAT(KeywordLines(ForwardTicLines(SourceOf(long_tag), kC, {kC}), "Area"),
              ElementsAre("Area " + std::string(50, 'A')));
  // Without an Origin none is made up.
  EXPECT_TRUE(KeywordLines(ForwardTicLines(SourceOf(long_tag), kC, {kC}), "Origin").empty());
}

TEST(ForwardTicLines, EachSeenNodeIsNamedOnce) {
  struct Row {
    std::vector<std::string> received;  // the values of the Seenby lines
    std::vector<std::string> sent;      // the Seenby lines sent to kC (with kA a target)
  } rows[] = {
      // The same node in other spellings: with a domain, a point .0, twice on a line.
      {{"2:5020/9", "2:5020/9@fidonet", "2:5020/9.0 2:5020/9"},
       {"Seenby 2:5020/9", "Seenby 2:5020/2", "Seenby 2:5020/3", "Seenby 2:5020/1"}},
      // This station and the targets named by the sender are not named again.
      {{"2:5020/3", "2:5020/2  1:100/5"},
       {"Seenby 2:5020/3", "Seenby 2:5020/2", "Seenby 1:100/5", "Seenby 2:5020/1"}},
      // A point is another node than its boss; words that are no address go.
      {{"2:5020/9.1 junk 2:5020/9", "", "5020/9"},
       {"Seenby 2:5020/9.1", "Seenby 2:5020/9", "Seenby 2:5020/2", "Seenby 2:5020/3",
        "Seenby 2:5020/1"}},
  };
  for (const Row& row : rows) {
    KeywordList tic;
    for (const std::string& value : row.received) tic.AddLine("SEENBY", value);
    SCOPED_TRACE(::testing::PrintToString(row.received));
    EXPECT_THAT(KeywordLines(ForwardTicLines(SourceOf(tic), kC, {kC, kA}), "Seenby"),
                ElementsAreArray(row.sent));
  }
}

// A TIC of 50,000 Seenby lines (a megabyte) is not copied to every
// downlink: repeats collapse, and of many distinct nodes the last ones are
// kept; the station and its targets are always named.
TEST(ForwardTicLines, AHugeSeenByListIsNotSentOnWhole) {
  KeywordList repeated;
  for (int n = 0; n < 50000; ++n) repeated.AddLine("SEENBY", "2:5020/9 2:5020/10");
  EXPECT_THAT(
      KeywordLines(ForwardTicLines(SourceOf(repeated), kC, {kC}), "Seenby"),
      ElementsAre("Seenby 2:5020/9", "Seenby 2:5020/10", "Seenby 2:5020/2", "Seenby 2:5020/3"));

  KeywordList distinct;
  for (int n = 0; n < 50000; ++n) {
    distinct.AddLine("SEENBY", "3:" + std::to_string(n / 1000 + 1) + "/" + std::to_string(n));
  }
  const std::vector<std::string> seen =
      KeywordLines(ForwardTicLines(SourceOf(distinct), kC, {kC}), "Seenby");
  ASSERT_EQ(seen.size(), kMaxForwardedSeenBy + 2);
  const std::size_t first_kept = 50000 - kMaxForwardedSeenBy;
  EXPECT_EQ(seen.front(),
            "Seenby 3:" + std::to_string(first_kept / 1000 + 1) + "/" + std::to_string(first_kept));
  EXPECT_EQ(seen[kMaxForwardedSeenBy - 1], "Seenby 3:50/49999");
  EXPECT_EQ(seen[kMaxForwardedSeenBy], "Seenby 2:5020/2");
  EXPECT_EQ(seen[kMaxForwardedSeenBy + 1], "Seenby 2:5020/3");
  // Every node the sender named still keeps the file from going back there.
  EXPECT_TRUE(ForwardTargets({{{3, 1, 0, 0, ""}, ""}}, distinct, kOwn).empty());
}

TEST(ForwardTicLines, APasswordOfNowTakesThePlaceOfEveryPwLine) {
  struct Case {
    std::string text;
    std::string password;
    std::string expected;
  };
  const Case cases[] = {
      {"Area A\r\nPw Old\r\n", "New", "Area A\r\nPw New\r\n"},
      {"Area A\r\nPw Old\r\n", "", "Area A\r\n"},
      {"Area A\r\n", "New", "Area A\r\nPw New\r\n"},
      {"Area A\r\nPw Same\r\n", "Same", "Area A\r\nPw Same\r\n"},
      // Any Pw line, in any case, however many; a Pwd line is none.
      {"pw Old\r\nArea A\r\nPW\tOld\r\nPwd x\r\n", "New", "Area A\r\nPwd x\r\nPw New\r\n"},
      // A last line without its line end keeps its own line.
      {"Area A\r\nDesc d", "New", "Area A\r\nDesc d\r\nPw New\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithTicPassword(c.text, c.password), c.expected) << c.text << " / " << c.password;
  }
}

TEST(ForwardTicLines, TextHasCrLfLineEnds) {
  EXPECT_EQ(ForwardTicText({"Area A", "File B"}), "Area A\r\nFile B\r\n");
  EXPECT_EQ(ForwardTicText({}), "");
}

}  // namespace
}  // namespace orvane
