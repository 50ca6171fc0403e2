#include "hub/forward_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(ForwardPlan, NamesOfTicsAndPlans) {
  EXPECT_EQ(PlanPath("ticout/", 0x6553f100u, PlanStage::kPlanned), "ticout/6553f100.fwp");
  EXPECT_EQ(PlanPath("ticout/", 1, PlanStage::kTicWritten), "ticout/00000001.fwq");
  EXPECT_EQ(PlanTicPath("ticout/", 0xabcdef01u), "ticout/abcdef01.tic");

  using Kind = OutgoingName::Kind;
  const struct {
    const char* name;
    bool parsed;
    uint32_t serial;
    Kind kind;
  } cases[] = {
      {"6553f100.tic", true, 0x6553f100u, Kind::kTic},
      {"6553F100.FWP", true, 0x6553f100u, Kind::kPlanned},  // found case-blind
      {"00000001.fwq", true, 1, Kind::kTicWritten},
      {"ffffffff.tic", true, 0xffffffffu, Kind::kTic},
      {"6553f10.tic", false, 0, Kind::kTic},
      {"6553f1000.tic", false, 0, Kind::kTic},
      {"6553g100.tic", false, 0, Kind::kTic},
      {"6553f100.fw$", false, 0, Kind::kTic},
      {"6553f100_tic", false, 0, Kind::kTic},
      {"NEW.TIC", false, 0, Kind::kTic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutgoingName name;
    ASSERT_EQ(ParseOutgoingName(c.name, &name), c.parsed);
    if (!c.parsed) continue;
    EXPECT_EQ(name.serial, c.serial);
    EXPECT_EQ(name.kind, c.kind);
  }
}

ForwardPlan Sample() {
  ForwardPlan plan;
  plan.area = "NODELIST";
  plan.file = "/srv/fido/files/my area/NODELIST.Z23";
  plan.source_tic = "/srv/fido/in box/a b.tic";
  plan.source_proof = {123, 0x0badf00du};
  plan.tics.push_back({0x6553f100u, {2, 5020, 4, 1, ""}, "Area NODELIST\r\nPw Secret\r\n"});
  plan.tics.push_back({0x6553f101u, {1, 100, 5, 0, ""}, "Area NODELIST\r\n"});
  return plan;
}

TEST(ForwardPlan, TextReadsBackWholeAndOnlyWhole) {
  const ForwardPlan plan = Sample();
  std::string text;
  ASSERT_TRUE(PlanText(plan, &text));
  EXPECT_EQ(text,
            "ORVANE FORWARD 2 6553f100 6553f101\nArea NODELIST\n"
            "File /srv/fido/files/my area/NODELIST.Z23\n"
            "Source 123 0BADF00D /srv/fido/in box/a b.tic\n"
            "Tic 6553f100 2:5020/4.1 26\nArea NODELIST\r\nPw Secret\r\n"
            "Tic 6553f101 1:100/5 15\nArea NODELIST\r\n");
  ForwardPlan read;
  ASSERT_TRUE(ParsePlan(text, 0x6553f101u, &read));
  EXPECT_EQ(read, plan);
  // A plan cut short, or with bytes behind its TICs, proves nothing.
  for (std::size_t length = 0; length < text.size(); ++length) {
    ASSERT_FALSE(ParsePlan(std::string_view(text).substr(0, length), 0x6553f101u, &read)) << length;
  }
  EXPECT_FALSE(ParsePlan(text + "x", 0x6553f101u, &read));
  const struct {
    const char* what;
    std::string from;
    std::string to;
  } damages[] = {
      {"crc", "0BADF00D", "0BADF00X"},
      {"address", "2:5020/4.1", "nowhere!!!"},
      {"serial of a TIC", "Tic 6553f101", "Tic 6553f102"},
      {"serial above the name", "2 6553f100 6553f101", "2 6553f100 6553f1ff"},
      {"version", "FORWARD 2", "FORWARD 3"},
  };
  for (const auto& d : damages) {
    std::string damaged = text;
    damaged.replace(damaged.find(d.from), d.from.size(), d.to);
    EXPECT_FALSE(ParsePlan(damaged, 0x6553f101u, &read)) << d.what;
  }
  // A plan is named by its highest serial.
  EXPECT_FALSE(ParsePlan(text, 0x6553f100u, &read));
  EXPECT_EQ(read, plan);
}

// What a plan of damaged content still tells of its TICs: the serials of
// its first line, when that can be read.
TEST(ForwardPlan, TheTicsOfAPlanThatCannotBeRead) {
  std::string text;
  ASSERT_TRUE(PlanText(Sample(), &text));
  const std::string cut = text.substr(0, text.find("Source"));
  EXPECT_EQ(PlanTicSerials(cut, 0x6553f101u), (std::vector<uint32_t>{0x6553f100u, 0x6553f101u}));
  EXPECT_TRUE(PlanTicSerials("ORVANE FORWARD 2 6553f1", 0x6553f101u).empty());
  EXPECT_TRUE(PlanTicSerials("garbage\n", 0x6553f101u).empty());
  EXPECT_TRUE(PlanTicSerials("ORVANE FORWARD 2 6553f200\n", 0x6553f101u).empty());
  EXPECT_EQ(PlanTicSerials("ORVANE FORWARD 1\nTo", 7), std::vector<uint32_t>{7});
}

// A plan that a rewrite left holds only the TICs still to queue, without
// their texts (the TICs are written).
TEST(ForwardPlan, AWrittenPlanNeedsNoTicTexts) {
  ForwardPlan plan = Sample();
  plan.tics.erase(plan.tics.begin());
  plan.tics[0].tic_text.clear();
  std::string text;
  ASSERT_TRUE(PlanText(plan, &text));
  ForwardPlan read;
  ASSERT_TRUE(ParsePlan(text, 0x6553f101u, &read));
  EXPECT_EQ(read, plan);
}

// The plans of one TIC each that an earlier version wrote are still read:
// their one TIC has the serial of their name and names their area.
TEST(ForwardPlan, PlansOfEarlierVersionsAreRead) {
  const std::string text =
      "ORVANE FORWARD 1\nTo 2:5020/4.1\nFile /srv/fido/files/NODELIST.Z23\n"
      "Source 123 0BADF00D /srv/fido/in/a.tic\nTic 30\nArea NODELIST\r\nTo 2:5020/4.1\r\n";
  ForwardPlan read;
  ASSERT_TRUE(ParsePlan(text, 0x6553f100u, &read));
  EXPECT_EQ(read.area, "NODELIST");
  EXPECT_EQ(read.file, "/srv/fido/files/NODELIST.Z23");
  EXPECT_EQ(read.source_tic, "/srv/fido/in/a.tic");
  EXPECT_EQ(read.source_proof, (FileProof{123, 0x0badf00du}));
  ASSERT_EQ(read.tics.size(), 1u);
  EXPECT_EQ(read.tics[0],
            (PlannedTic{0x6553f100u, {2, 5020, 4, 1, ""}, "Area NODELIST\r\nTo 2:5020/4.1\r\n"}));
  EXPECT_FALSE(ParsePlan(text.substr(0, text.size() - 1), 0x6553f100u, &read));
}

TEST(ForwardPlan, PathsWithLineEndsCannotBePlanned) {
  std::string text;
  for (const char* bad : {"a\nb", "a\rb", ""}) {
    ForwardPlan file = Sample();
    file.file = bad;
    EXPECT_FALSE(PlanText(file, &text));
    ForwardPlan source = Sample();
    source.source_tic = bad;
    EXPECT_FALSE(PlanText(source, &text));
    ForwardPlan area = Sample();
    area.area = bad;
    EXPECT_FALSE(PlanText(area, &text));
  }
  ForwardPlan none = Sample();
  none.tics.clear();
  EXPECT_FALSE(PlanText(none, &text));
}

}  // namespace
}  // namespace orvane
