#include "hub/forward_tic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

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
                  "Seenby 2:5020/9 1:100/5",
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

TEST(ForwardTicLines, TextHasCrLfLineEnds) {
  EXPECT_EQ(ForwardTicText({"Area A", "File B"}), "Area A\r\nFile B\r\n");
  EXPECT_EQ(ForwardTicText({}), "");
}

}  // namespace
}  // namespace orvane
