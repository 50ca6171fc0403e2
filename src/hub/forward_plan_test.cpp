#include "hub/forward_plan.h"

#include <gtest/gtest.h>

#include <string>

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
  plan.to = {2, 5020, 4, 1, ""};
  plan.file = "/srv/fido/files/my area/NODELIST.Z23";
  plan.source_tic = "/srv/fido/in box/a b.tic";
  plan.source_proof = {123, 0x0badf00du};
  plan.tic_text = "Area NODELIST\r\nTo 2:5020/4.1\r\nPw Secret\r\n";
  return plan;
}

TEST(ForwardPlan, TextReadsBackWholeAndOnlyWhole) {
  const ForwardPlan plan = Sample();
  std::string text;
  ASSERT_TRUE(PlanText(plan, &text));
  EXPECT_EQ(text,
            "ORVANE FORWARD 1\nTo 2:5020/4.1\nFile /srv/fido/files/my area/NODELIST.Z23\n"
            "Source 123 0BADF00D /srv/fido/in box/a b.tic\nTic 41\n"
            "Area NODELIST\r\nTo 2:5020/4.1\r\nPw Secret\r\n");
  ForwardPlan read;
  ASSERT_TRUE(ParsePlan(text, &read));
  EXPECT_EQ(read, plan);
  // A plan cut short, or with bytes behind its TIC, proves nothing.
  for (std::size_t length = 0; length < text.size(); ++length) {
    ASSERT_FALSE(ParsePlan(std::string_view(text).substr(0, length), &read)) << length;
  }
  EXPECT_FALSE(ParsePlan(text + "x", &read));
  std::string damaged = text;
  damaged.replace(damaged.find("0BADF00D"), 8, "0BADF00X");
  EXPECT_FALSE(ParsePlan(damaged, &read));
  damaged = text;
  damaged.replace(damaged.find("2:5020/4.1"), 10, "nowhere!!!");
  EXPECT_FALSE(ParsePlan(damaged, &read));
  EXPECT_EQ(read, plan);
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
  }
}

}  // namespace
}  // namespace orvane
